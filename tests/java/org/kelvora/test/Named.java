package org.kelvora.test;

/** Something with a name: lets the bridge's tests pass an object where an interface is expected. */
public interface Named {
    String name();
}
