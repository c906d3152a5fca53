/*
 * Checks Content-Type parsing, the decoders' tolerance of stray bytes, and how
 * DecodeMessageContent shows MIME bodies: a plain part preferred over HTML, HTML made readable,
 * other parts listed as attachment lines, and a multipart body whose boundary never comes left
 * unchanged.
 */
#include "packet/mime.h"

#include <gtest/gtest.h>

#include "packet/html_text.h"
#include "packet/message_content.h"

namespace {

TEST(MimeTest, ContentTypeParameters) {
  EXPECT_EQ(MimeType(" Text/Plain ; charset=UTF-8"), "text/plain");
  EXPECT_EQ(MimeParameter("multipart/alternative; BOUNDARY=\"b1=x\"; charset=utf-8", "boundary"), "b1=x");
  EXPECT_EQ(MimeParameter("text/plain", "charset"), "");
}

TEST(MimeTest, TransferEncodingsAndTheirGarbage) {
  // The soft break "=\r\n" vanishes, while "=ZZ" and the trailing "=" are kept as written.
  EXPECT_EQ(DecodeQuotedPrintable("caf=C3=A9 soft=\r\nbreak =ZZ end="), "caf\xC3\xA9 softbreak =ZZ end=");
  EXPECT_EQ(DecodeBase64("aGVs\r\nbG8=\r\n"), "hello");
  // Non-alphabet bytes are skipped, so this decodes like the clean text.
  EXPECT_EQ(DecodeBase64("a!G@V#s$b%G^8&"), "hello");
  // Decoding stops at the first '=', leaving nothing.
  EXPECT_EQ(DecodeBase64("==="), "");
}

// The HTML part comes first yet the plain part is shown; the HTML part is not listed, the image is
// listed with its decoded size, and the epilogue is dropped.
TEST(MimeTest, MultipartAlternativeShowsThePlainPartAndNamesTheOthers) {
  const std::string body =
      "This is a multi-part message.\n--XX\nContent-Type: text/html; charset=utf-8\n\n<p>html</p>\n"
      "--XX\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
      "Gr=C3=BC=C3=9Fe, euro =E2=82=AC\n--XX\nContent-Type: image/png; name=\"cat.png\"\n"
      "Content-Transfer-Encoding: base64\n\naGVsbG8=\n--XX--\nepilogue\n";
  ExtendedHeader traits;
  traits.content_type = "multipart/mixed; boundary=XX";
  const MessageContent content = DecodeMessageContent(body, traits);
  EXPECT_EQ(content.lines,
            (std::vector<std::string>{"Gr\u00FC\u00DFe, euro \u20AC", "[Attachment: cat.png (5 bytes)]"}));
}

TEST(MimeTest, HtmlAloneIsMadeReadable) {
  EXPECT_EQ(HtmlToText("<html><style>p{}</style><p>One &amp; two</p><p>caf&#233;<br>x&lt;y &#x20AC;</p>"),
            "One & two\ncaf\u00E9\nx<y \u20AC\n");
  const std::string body = "--B\nContent-Type: text/html\n\n<div>Only <b>html</b></div>\n--B--\n";
  ExtendedHeader traits;
  traits.content_type = "multipart/alternative; boundary=B";
  EXPECT_EQ(DecodeMessageContent(body, traits).lines, (std::vector<std::string>{"Only html"}));
}

// No boundary line means DecodeMime gives nullopt and the content shows the body unchanged.
TEST(MimeTest, BoundaryThatNeverComesLeavesTheBody) {
  ExtendedHeader traits;
  traits.content_type = "multipart/mixed; boundary=NEVER";
  EXPECT_EQ(DecodeMessageContent("just text\n", traits).lines, (std::vector<std::string>{"just text"}));
  EXPECT_FALSE(DecodeMime("just text\n", traits.content_type, "").has_value());
}

// The decoded text's final line feed ends its single line.
TEST(MimeTest, SinglePartBase64Body) {
  ExtendedHeader traits;
  traits.content_type = "text/plain; charset=utf-8";
  traits.transfer_encoding = "base64";
  EXPECT_EQ(DecodeMessageContent("ZXVybyDigqwK\n", traits).lines, (std::vector<std::string>{"euro \u20AC"}));
}

}  // namespace
