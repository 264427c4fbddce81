package org.kelvora.plugin;

import java.net.NetworkInterface;
import java.net.SocketException;
import java.util.Collections;
import java.util.Enumeration;
import java.util.Locale;
import org.kelvora.engine.DesktopActivity;

/**
 * The game's platform plugin on desktop. The game makes one, hands it its activity with {@link #init},
 * then calls the other methods on its main thread.
 *
 * <p>Connectivity is watched on a daemon thread that reports the first state and every change to the
 * game as {@code networkStatusCallback} with "true" or "false". Nothing received here reaches a shell or a
 * file: texts go to the game's own services, and the one address built here is percent-encoded.
 */
public class KelvoraPlugin {
    /** The two toast lengths, as on a phone. */
    public static final int LENGTH_SHORT = 0;

    public static final int LENGTH_LONG = 1;

    static final double SHORT_SECONDS = 2.0;
    static final double LONG_SECONDS = 3.5;

    private volatile DesktopActivity activity;

    public KelvoraPlugin() {}

    public void init(Object activity) {
        if (!(activity instanceof DesktopActivity)) {
            throw new IllegalArgumentException("init needs the game's desktop activity, not " + activity);
        }
        if (this.activity != null) throw new IllegalStateException("init was already called");
        DesktopActivity desktop = (DesktopActivity) activity;
        this.activity = desktop;
        Thread watcher = new Thread(() -> watchConnectivity(desktop), "kelvora-connectivity");
        watcher.setDaemon(true);
        watcher.start();
    }

    /** Any length other than LENGTH_LONG is short, as on a phone. */
    public void showToast(String text, int length) {
        activity().showToast(text == null ? "" : text, length == LENGTH_LONG ? LONG_SECONDS : SHORT_SECONDS);
    }

    public String getCountry() {
        return Locale.getDefault().getCountry();
    }

    /** True when a network interface other than loopback is up. */
    public boolean isInternetConnected() {
        try {
            Enumeration<NetworkInterface> interfaces = NetworkInterface.getNetworkInterfaces();
            if (interfaces == null) return false;
            for (NetworkInterface each : Collections.list(interfaces)) {
                if (each.isUp() && !each.isLoopback()) return true;
            }
            return false;
        } catch (SocketException e) {
            return false;
        }
    }

    public void minimizeApp() {
        activity().minimizeWindow();
    }

    public void quiteApp() {
        activity().quit();
    }

    /** Desktop has no share sheet: the text goes on the clipboard, and a toast says so. */
    public void shareTex(String title, String message) {
        String text = (title == null ? "" : title) + "\n" + (message == null ? "" : message);
        DesktopActivity desktop = activity();
        if (desktop.setClipboardText(text)) {
            desktop.showToast("Copied to the clipboard, ready to share", SHORT_SECONDS);
        } else {
            desktop.showToast("Could not copy to the clipboard", SHORT_SECONDS);
        }
    }

    /** Opens the system's mail program on a new message. */
    public void sendEmail(String address, String subject, String body) {
        String link = MailtoLink.build(address, subject, body);
        if (!activity().openUrl(link)) throw new IllegalStateException("no program could open " + link);
    }

    /** The state the watcher reports; tests replace it with a script. */
    protected boolean probeConnectivity() {
        return isInternetConnected();
    }

    /** How long the watcher waits between probes. */
    protected long watchIntervalMillis() {
        return 1000;
    }

    private DesktopActivity activity() {
        DesktopActivity desktop = activity;
        if (desktop == null) throw new IllegalStateException("the plugin was used before init");
        return desktop;
    }

    private void watchConnectivity(DesktopActivity desktop) {
        Boolean reported = null;
        while (!desktop.isClosed()) {
            boolean connected;
            try {
                connected = probeConnectivity();
            } catch (RuntimeException e) {
                connected = false;
            }
            if (reported == null || connected != reported) {
                desktop.postCallback("networkStatusCallback", connected ? "true" : "false");
                reported = connected;
            }
            try {
                Thread.sleep(watchIntervalMillis());
            } catch (InterruptedException e) {
                return;
            }
        }
    }
}
