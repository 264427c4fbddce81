package org.kelvora.plugin;

import java.nio.charset.StandardCharsets;

/**
 * A mailto address for one recipient with a subject and a body.
 *
 * <p>The recipient must look like one plain address (local part, "@", domain): anything that could add
 * recipients, headers or another scheme is refused rather than escaped into something else. Every byte
 * outside the unreserved characters is percent-encoded, with %20 for spaces and CR LF for line breaks.
 */
final class MailtoLink {
    private static final String LOCAL_EXTRA = "!#$%&'*+/=?^_`{|}~-.";
    private static final char[] HEX = "0123456789ABCDEF".toCharArray();

    private MailtoLink() {}

    static String build(String address, String subject, String body) {
        checkAddress(address);
        int at = address.indexOf('@');
        return "mailto:" + encode(address.substring(0, at)) + "@" + encode(address.substring(at + 1))
                + "?subject=" + encode(lineBreaks(subject)) + "&body=" + encode(lineBreaks(body));
    }

    private static void checkAddress(String address) {
        if (address == null || address.isEmpty()) throw new IllegalArgumentException("no e-mail address given");
        int at = address.indexOf('@');
        boolean ok = at > 0 && at == address.lastIndexOf('@') && at <= 64 && address.length() <= 254;
        for (int i = 0; ok && i < at; ++i) ok = isLocalChar(address.charAt(i));
        String domain = ok ? address.substring(at + 1) : "";
        ok = ok && !domain.isEmpty() && !address.startsWith(".") && !address.contains("..");
        for (String label : ok ? domain.split("\\.", -1) : new String[0]) {
            ok = ok && isDomainLabel(label);
        }
        if (!ok) throw new IllegalArgumentException("not a plain e-mail address: \"" + address + "\"");
    }

    private static boolean isLocalChar(char c) {
        return isAsciiLetterOrDigit(c) || LOCAL_EXTRA.indexOf(c) >= 0;
    }

    private static boolean isDomainLabel(String label) {
        if (label.isEmpty() || label.length() > 63 || label.startsWith("-") || label.endsWith("-")) return false;
        for (int i = 0; i < label.length(); ++i) {
            char c = label.charAt(i);
            if (!isAsciiLetterOrDigit(c) && c != '-') return false;
        }
        return true;
    }

    private static boolean isAsciiLetterOrDigit(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    // Mail wants CR LF between lines, however the game wrote them.
    private static String lineBreaks(String text) {
        return text == null ? "" : text.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    }

    private static String encode(String text) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) {
            char c = (char) (b & 0xff);
            if (isAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out.append(c);
            } else {
                out.append('%').append(HEX[(b >> 4) & 0xf]).append(HEX[b & 0xf]);
            }
        }
        return out.toString();
    }
}
