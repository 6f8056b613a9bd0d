// Content type of a served asset: from the body's leading bytes first, then from the path's
// extension, then "text/html".
#pragma once

#include <optional>
#include <string_view>

namespace vorlane {

/// Type recognised from a file signature at the start of `body`, or nullopt. Knows common image,
/// audio, video, font, archive and document formats, WebAssembly, and HTML, XML and shell-script
/// text. May answer "text/plain" (a UTF-8 byte order mark); `content_type` does not take that.
std::optional<std::string_view> sniff_content_type(std::string_view body);

/// Type for the text after the last "." of `path`, or nullopt when the table has no rule for it.
std::optional<std::string_view> content_type_for_extension(std::string_view path);

/// The served type: the signature (unless the path ends in ".svg", or the signature says
/// "text/plain"), else the extension table, else "text/html".
std::string_view content_type(std::string_view body, std::string_view path);

}  // namespace vorlane
