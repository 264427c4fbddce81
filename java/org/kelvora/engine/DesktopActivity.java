package org.kelvora.engine;

/**
 * What the desktop game offers its Java plugin in place of an Android activity: the window's services
 * (a toast, the clipboard, opening an address, minimise, quit) and the way back into the game.
 *
 * <p>Made only by the engine's Java bridge, which owns the native half. The window's services must be used
 * on the game's main thread (the thread the game calls the plugin on) and throw IllegalStateException
 * elsewhere or once the game has closed; {@link #postCallback} is safe from any thread.
 */
public final class DesktopActivity {
    // Names the bridge that made this activity; the bridge looks itself up by it, so a
    // late call from a plugin's thread after the game closed finds nothing instead of freed memory.
    private final long bridge;
    private volatile boolean closed;

    private DesktopActivity(long bridge) {
        this.bridge = bridge;
    }

    /** Draws a short message over the game for this many seconds. */
    public void showToast(String text, double seconds) {
        nativeShowToast(bridge, text, seconds);
    }

    /** Returns false when the system refused the text. */
    public boolean setClipboardText(String text) {
        return nativeSetClipboardText(bridge, text);
    }

    /** Hands the address to the system's handler; returns false when it could not. */
    public boolean openUrl(String url) {
        return nativeOpenUrl(bridge, url);
    }

    public void minimizeWindow() {
        nativeMinimizeWindow(bridge);
    }

    /** Asks the game to end after the current frame. */
    public void quit() {
        nativeQuit(bridge);
    }

    /** Queues a call of the game's method with one text; the game takes it on its main thread. */
    public void postCallback(String method, String argument) {
        if (!closed) nativePostCallback(bridge, method, argument);
    }

    /** True once the game has closed its bridge: threads working for the activity should end. */
    public boolean isClosed() {
        return closed;
    }

    // Called by the bridge as it closes.
    private void close() {
        closed = true;
    }

    private static native void nativeShowToast(long bridge, String text, double seconds);

    private static native boolean nativeSetClipboardText(long bridge, String text);

    private static native boolean nativeOpenUrl(long bridge, String url);

    private static native void nativeMinimizeWindow(long bridge);

    private static native void nativeQuit(long bridge);

    private static native void nativePostCallback(long bridge, String method, String argument);
}
