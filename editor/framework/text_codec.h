#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace velmo {

class CText;

// How a text's bytes were read at the widget edge.
enum class TextEncoding { kUtf8, kWindows1252 };

// The bytes as widgets show them: valid UTF-8 as such, anything else as Windows-1252. The
// encoding found is reported so that the text can be stored back the same way.
QString DecodeText(std::string_view bytes, TextEncoding* found = nullptr);
// The bytes of an edited text: Windows-1252 when it was loaded so and every character still fits,
// else UTF-8. (Unedited text is not encoded again: callers keep its original bytes.)
std::string EncodeText(const QString& text, TextEncoding loaded = TextEncoding::kUtf8);

// The longest start of the bytes that takes at most `limit` bytes and ends between two characters
// as DecodeText reads them, for a field of fixed size.
std::string_view FitText(std::string_view bytes, size_t limit);

// Where a byte position of a text falls in the text as DecodeText shows it (UTF-16 units). A
// position inside a character counts that character as passed.
int ShownPosition(std::string_view bytes, size_t byte_position);

// Between the model's texts and the widgets' strings, through the codec above.
void TextToString(const CText& source, QString& destination, TextEncoding* found = nullptr);
void StringToText(const QString& source, CText& destination,
                  TextEncoding loaded = TextEncoding::kUtf8);

}  // namespace velmo
