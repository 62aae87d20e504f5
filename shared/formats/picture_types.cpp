/*
 * Finds picture types in kPictureTypes and joins their extensions into text. The name lookup
 * passes its last three characters to the extension lookup, which returns a pointer into the
 * static table.
 */
#include "shared/formats/picture_types.h"

#include "platform/dos/dos_names.h"

namespace formats {

const PictureType* picture_type_of_extension(std::string_view extension) {
  if (extension.size() != 3) return nullptr;
  const std::string upper = pc::dosname::to_upper(extension);
  for (const PictureType& t : kPictureTypes)
    if (t.extension == upper) return &t;
  return nullptr;
}

const PictureType* picture_type_of_name(std::string_view name) {
  // The length test comes first, since a shorter name would make the index wrap.
  if (name.size() < 4 || name[name.size() - 4] != '.') return nullptr;
  return picture_type_of_extension(name.substr(name.size() - 3));
}

std::string extension_list(std::string_view before, std::string_view between, bool lower) {
  std::string out;
  for (const PictureType& t : kPictureTypes) {
    if (!out.empty()) out += between;
    out += before;
    out += lower ? pc::dosname::to_lower(t.extension) : std::string(t.extension);
  }
  return out;
}

}  // namespace formats
