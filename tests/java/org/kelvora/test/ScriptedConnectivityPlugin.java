package org.kelvora.test;

import org.kelvora.plugin.KelvoraPlugin;

/**
 * The game's plugin with connectivity read from a script ("1" up, "0" down, one letter per probe,
 * the last one held), probed every few milliseconds.
 */
public class ScriptedConnectivityPlugin extends KelvoraPlugin {
    static volatile String script = "1";

    private int probes;

    public ScriptedConnectivityPlugin() {}

    @Override
    protected boolean probeConnectivity() {
        String states = script;
        int at = Math.min(probes++, states.length() - 1);
        return states.charAt(at) == '1';
    }

    @Override
    protected long watchIntervalMillis() {
        return 2;
    }
}
