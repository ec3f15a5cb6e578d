/*
 * Carries a small sound inside the test source as base64 text, with a decoder that turns such text
 * back into bytes. The two are joined by the caller, which passes the constant to fromBase64() and
 * gets the Ogg data, still compressed, in a vector it owns. The decoder keeps no state between
 * calls.
 */
#pragma once
// A 100 ms 440 Hz tone, mono, 8 kHz, Ogg Vorbis (made with sox), as base64.

#include <string_view>
#include <vector>

namespace fixtures {

// The compiler joins the adjacent literals into one string, so the uneven breaks add no characters
// and may fall inside a group of four. Edit the pieces as one run of text: losing a character
// shifts the bits of the bytes after it.
inline constexpr std::string_view kToneOggBase64 =
    "T2dnUwACAAAAAAAAAADGF5ApAAAAAHKOAxUBHgF2b3JiaXMAAAAAAUAfAAAAAAAAQB8AAAAAAACZAU9nZ1MAAAAAAAAAAA"
    "AA"
    "xheQKQEAAABZXm39CmD//////////"
    "5ADdm9yYmlzNAAAAFhpcGguT3JnIGxpYlZvcmJpcyBJIDIwMjAwNzA0IChSZWR1Y2lu"
    "ZyBFbnZpcm9ubWVudCkBAAAAGAAAAENvbW1lbnQ9UHJvY2Vzc2VkIGJ5IFNvWAEFdm9yYmlzD0JDVgEAAAEADFIUISUZU0"
    "pj"
    "CJVSUikFHWNQW0cdY9Q5RiFkEFOISRmle08qlVhKyBFSWClFHVNMU0mVUpYpRR1jFFNIIVPWMWWhcxRLhkkJJWxNrnQWS+"
    "iZ"
    "Y5YxRh1jzlpKnWPWMUUdY1JSSaFzGDpmJWQUOkbF6GJ8MDqVokIovsfeUukthYpbir3XGlPrLYQYS2nBCGFz7bXV3EpqxR"
    "hj"
    "jDHGxeJTKILQkFUAAAEAAEAEAUJDVgEACgAAwlAMRVGA0JBVAEAGAIAAFEVxFMdxHEeSJMsCQkNWAQBAAAACAAAojuEoki"
    "NJ"
    "kmRZlmVZlqZ5lqi5qi/"
    "7ri7rru3qug6EhqwEAIAAABhGoXVMKoMQQ8pDhBRj0DOjEEMMTMYcY040pAwyiDPFkDKIWywuqBAE"
    "oSErAoAoAADAGMQYYgw556RkUiLnmJROSgOdo9RRyiiVFEuMGaUSW4kxgs5R6ihllEKMpcWMUomxxFQAAECAAwBAgIVQaM"
    "iK"
    "ACAKAIAwBimFlEKMKeYUc4gx5RyDDDHGIGTOKegYk05K5ZyTzkmJGGPOMQeVc05K56Ry0EnJpBMAABDgAAAQYCEUGrIiAI"
    "gT"
    "ADBIkqZZmiaKlqaJomeKquqJoqpanmeanmmqqmeaqmqqquuaqurKlueZpmeaquqZpqqKpuq6pqq6rqeqtmy6qi6brmrbru"
    "z6"
    "tmu7vu6pqmybqivrpurKuurKtu66tu1Lnqeqoqq6rmeqrqu6rm6rrmvbmmrKrqm6sm26ri27smzrrizrumaqrmy6qi2bri"
    "zr"
    "ruzatirLui+"
    "6rm6rsqz7qiz7vmzruu7auvCLrmvrqizrvirLvjHbtvDLui4ckyeqqqeqruuZquuqrmvbquvauqaarmy6ri2b"
    "qivbqizrtivLtq6ZqiybrivbpuvKsirLvu/Ksm6LruvrpizruirLwu7qujHMtq37ouvquirLuq/"
    "Ksq67uu77sm4Lu6aqum7K"
    "sq+bsqz7tq4Ly6zbujG6ru+rsi38qiwLv677wjLrPmN0XV9XbVkYVtn2fd33lWPWdWFZbVv5XVtnvL5uDLtu/"
    "MqtC8uy2rax"
    "zLqtLK+vG8Mu7Hxb+JWaqtq26bq6bsqyr8u6LrR13VdG1/V91bZ9X5Vl37eFX2kbw7CMrqv7qizrwmvLyi/"
    "rurDswi8sq20r"
    "v6vryjDburDcvrAsv+4Ly6rbvu/"
    "qutK1dWW5fZ+xK7fxCwAAGHAAAAgwoQwUGrIiAIgTAEAQcg4pBqFiCkIIoaQQQioVY1Iy"
    "5qRkzkkppZQUSkmtYkxK5pyUzDEpoZSWSimphFJaKqXEFEppLaXWYkqpxVBKa6Wk1kpJraWUYkytxRgxJiVzTkrmnJSSUm"
    "sl"
    "ldYy5yhlDkrqIKSUSiqtpNRi5pykDjorHYTUSioxlZRiC6nEVkpqraQUYysx1dRajiGlGEtKsZWUWm0x1dZaqzViTErmnJ"
    "TM"
    "OSolpdZKKq1lzknqILTUOSippNRiKinFyjlJHYSUMsiolJRaK6nEElKJrbQUYympxdRirinFFkNJLZaUWiypxNZijLW1VF"
    "Mn"
    "pcWSUowllRhbrLm21moMpcRWSouxpJRbazHXFmOOoaQWSyuxlZRabLXl2FrLNbVUY0qt1hZjjTHllGutPafWYk0x1dparL"
    "nV"
    "llvMtedOSmullBZLSjG21mKNMeYcSmmtpBRbKSnG1lqtrcVcQymxldJaLKnE2GKstcVWY2qtxhZbraW1WmutvcZWWy6t1d"
    "xi"
    "rD21lGusteZYU20FAAAMOAAABJhQBgoNWQkARAEAAMYwxhiERinHnJPSKOWcc1Iq5yCEkFLmHIQQUsqcg1BKS5lzEEpJKZ"
    "SS"
    "UmqthVJSaq21AgAAChwAAAJs0JRYHKDQkJUAQCoAgMFxNE0UVdV1fV+"
    "xLFFUVdeVbeNXLE0UVVV2bVv4NVFUVde1bdsWfk0U"
    "VVV2Zdm2haKqurJt27JuC8Ooqq5r27Jt66iuq9u6rdu6L1RdWZZtW7d1Hde2dd32dV34GbNt67Zu677wIwxH3/"
    "gh5OP7dEII"
    "AABPcAAAKrBhdYSTorHAQkNWAgAZAACAMUoZhRgzSDGmGGNMMcaYAACAAQcAgAATykChISsCgCgAAMA555xzzjnnnHPOOe"
    "ec"
    "c84555xzjjHGGGOMMcYYY4wxxhhjjDHGGGOMMcYYY4wxxhhjTADAToQDwE6EhVBoyEoAIBwAAEAIISkppZRSShFTzkFJKa"
    "WU"
    "UqoUg4xKSimllFKkFHWUUkoppZQipaCkklJKKaWUSUkppZRSSimljDpKKaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllF"
    "JK"
    "KaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWUUkoppVRKKaWUUkoppZRSSimlFABg8uAAAJVg4wwrSWeFo8GFhq"
    "wE"
    "AHIDAACFGIMQQmmtpFRSSiVVzkEoJZSUSkoplZRSqpiDEEoqqaWSUkoptdJBKKGUUEopJZRSSiglhBBKCaGUVEIrqYRSSg"
    "eh"
    "hBJCKaGEVEopJZTOQSghhQ5CSaWU1EJIHXRUUikhlVJKKSWllDoIoZSSUkstlVJaSql0ElIpqZXUUmqptZJSCaGkVkpJJa"
    "XS"
    "WkkltRJKSSWllFJLKYVUUkklhJJSKiW1llpKqbXWUkiplZRSSqml1FJKJaWQSkqplJJSaiWVlFJqIZWUSkkppNRKKaWkVE"
    "JJ"
    "qaVSWkottZRKSam0VFJJpZSUSkkppVJKSymlEkpKqaWUWkkphZJSSimVklJLJbVUSgolpZRSSam0lFJLKZWSUgEAQAcOAA"
    "AB"
    "RlRaiJ1mXHkEjihkmIACAABAAECACSAwQFAwCkGAMAIBAAAAAMAAAB8AAEcBEBHRnMEBQoLCAkODwwMAAAAAAAAAAAAAAI"
    "BP"
    "Z2dTAAQgAwAAAAAAAMYXkCkCAAAAQuvFAAUTDg4RDbKgVY1NKgGAnqUBQGRkkZHFuR7CoJmzUwkAdEsBAACmDr6gmW1VAg"
    "BK"
    "AQAAoosAupuZ76oEAOqyAwBiO7J6nwWW0dX63zQAAPL6cxoA";

// Treats the text as a stream of bits, six per accepted character, and does not insist on whole
// groups of four. Empty text gives an empty vector, and bad input is not reported.
inline std::vector<unsigned char> fromBase64(std::string_view text) {
    // -1 marks a character outside the alphabet, such as '=' or a line break. The three ranges map
    // to 0-25, 26-51 and 52-61, relying on contiguous codes as in ASCII.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    std::vector<unsigned char> out;
    // Not reset between bytes: old bits fall off the top, which is well defined because the type
    // is unsigned. The lowest `count` bits are those still to be output.
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const int v = value(c);
        if (v < 0)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        // At most 6 bits were waiting, so there are at most 12 now and one byte per character is
        // enough.
        if (count >= 8) {
            // Lowered before the shift, so that it counts the newer bits below the finished byte.
            // For "TW", 19 and 22 make 1238 with 12 bits; 1238 >> 4 is 77, 'M'. The cast cuts off
            // bits of earlier bytes.
            count -= 8;
            out.push_back(static_cast<unsigned char>(bits >> count));
        }
    }
    // Leftover bits are dropped: "QQ==" yields the byte 0x41 and leaves four bits behind.
    return out;
}

} // namespace fixtures
