#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The C++ source that, linked into an executable, embeds `bytes` as its
// resource `name` of `type` ("Data" or "Icon", as cl::ResourceType names
// them). `origin` says in a comment what the bytes were made from.
std::string EmbeddedResourceSource(std::string_view type, std::string_view name,
                                   std::span<const std::byte> bytes, std::string_view origin);

// A C++ string literal of `text`, with quotes and backslashes escaped.
std::string QuotedCString(std::string_view text);

// True for a name a resource may have here: letters, digits and underscores.
bool IsResourceName(std::string_view name);
