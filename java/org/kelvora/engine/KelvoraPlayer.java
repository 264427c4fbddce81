package org.kelvora.engine;

/**
 * The engine's player class: the game reads the activity it runs in from here.
 *
 * <p>On desktop the Java bridge puts a new {@link DesktopActivity} here when it starts and takes it away
 * when it closes; on Android the player activity would put itself here.
 */
public final class KelvoraPlayer {
    /** The activity the game runs in, or null before the bridge has started. */
    public static volatile Object currentActivity;

    private KelvoraPlayer() {}
}
