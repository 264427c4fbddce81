package org.kelvora.test;

import java.util.Locale;
import java.util.concurrent.atomic.AtomicReference;
import org.kelvora.engine.DesktopActivity;

/** What the tests do on the Java side: change the locale, call the activity from threads of Java's own. */
public class JavaSide {
    private static DesktopActivity kept;

    public JavaSide() {}

    public void setCountry(String country) {
        Locale.setDefault(new Locale("en", country));
    }

    /** Posts to the game from a new Java thread and waits for it. */
    public void postFromThread(Object activity, String method, String argument) throws InterruptedException {
        Thread poster = new Thread(() -> ((DesktopActivity) activity).postCallback(method, argument));
        poster.start();
        poster.join();
    }

    /** What a toast asked for from another thread ends with: "shown" or the exception. */
    public String toastFromThread(Object activity) throws InterruptedException {
        AtomicReference<String> outcome = new AtomicReference<>("shown");
        Thread caller = new Thread(() -> {
            try {
                ((DesktopActivity) activity).showToast("from a thread", 1.0);
            } catch (RuntimeException e) {
                outcome.set(e.toString());
            }
        });
        caller.start();
        caller.join();
        return outcome.get();
    }

    public void keep(Object activity) {
        kept = (DesktopActivity) activity;
    }

    public boolean keptIsClosed() {
        return kept.isClosed();
    }

    public void postToKept(String method, String argument) throws InterruptedException {
        postFromThread(kept, method, argument);
    }

    public void toastOnKept(String text) {
        kept.showToast(text, 1.0);
    }

    public void scriptConnectivity(String states) {
        ScriptedConnectivityPlugin.script = states;
    }
}
