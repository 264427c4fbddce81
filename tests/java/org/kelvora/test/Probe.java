package org.kelvora.test;

/** The object the bridge's tests and benchmark call: one method per kind of argument and result. */
public class Probe implements Named {
    /** How many probes were made in this JVM, whoever made them. */
    public static int made;

    public static Object shared;
    public static int primitive = 3;
    public Object notStatic;

    private final String name;
    private final int number;
    private String last = "";

    public Probe() {
        this("plain", 0);
    }

    public Probe(String name, int number) {
        if (name.isEmpty()) throw new IllegalArgumentException("a probe needs a name");
        this.name = name;
        this.number = number;
        ++made;
    }

    @Override
    public String name() {
        return name;
    }

    public int number() {
        return number;
    }

    public String madeSoFar() {
        return Integer.toString(made);
    }

    public void remember(String text) {
        last = text;
    }

    public void remember(String text, int times) {
        last = text.repeat(times);
    }

    public void touch() {}

    public String last() {
        return last;
    }

    public String echo(String text) {
        return text;
    }

    public String nothing() {
        return null;
    }

    public boolean isEven(int value) {
        return value % 2 == 0;
    }

    public boolean yes() {
        return true;
    }

    public String describe(String text) {
        return "text " + text;
    }

    public String describe(int value) {
        return "int " + value;
    }

    public String describe(Named named) {
        return "named " + (named == null ? "nobody" : named.name());
    }

    public boolean isNull(Object object) {
        return object == null;
    }

    public void fail(String message) {
        throw new IllegalStateException(message);
    }

    public void failWithoutMessage() {
        throw new UnsupportedOperationException();
    }

    public static String staticOnly() {
        return "static";
    }
}
