// The table of picture types: the name lookups both programs use, the lists the messages
// and dialogs are built from, and a probe driven on bytes alone.
#include "shared/formats/picture_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using formats::Decoder;

TEST(PictureTypes, NamesFindTheirDecoder) {
  struct Case {
    const char* name;
    const formats::PictureType* expected;
  };
  const auto& t = formats::kPictureTypes;
  const Case cases[] = {
      {"C:\\PICS\\SUNSET.GIF", &t[0]}, {"a.gif", &t[0]}, {"x.PcX", &t[1]}, {"x.pcc", &t[2]},
      {"B.TIF", &t[3]},                {"doc.eps", &t[4]}, {".gif", &t[0]},
      {"notes.txt", nullptr},          {"bad.gi", nullptr}, {"A.TIFF", nullptr},
      {"gif", nullptr},                {"A.GIF ", nullptr}, {"AGIF", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(formats::picture_type_of_name(c.name), c.expected) << c.name;
  EXPECT_EQ(t[1].decoder, Decoder::Pcx);
  EXPECT_EQ(t[2].decoder, Decoder::Pcx);  // PCC pictures are PCX pictures
  EXPECT_EQ(formats::picture_type_of_extension("tif"), &t[3]);
  EXPECT_EQ(formats::picture_type_of_extension("ti"), nullptr);
  EXPECT_EQ(formats::picture_type_of_extension("BAT"), nullptr);
}

TEST(PictureTypes, ListsOfTheMessagesAndDialogs) {
  EXPECT_EQ(formats::extension_list(".", ""), ".GIF.PCX.PCC.TIF.EPS");
  EXPECT_EQ(formats::extension_list(".", " "), ".GIF .PCX .PCC .TIF .EPS");
  EXPECT_EQ(formats::extension_list("", "", true), "gifpcxpcctifeps");
  EXPECT_EQ(formats::kRefusalList, "GIF/PCX/PCC/TIFF$");
}

class Bytes final : public formats::HeaderSource {
 public:
  explicit Bytes(std::vector<uint8_t> b) : bytes_(std::move(b)) {}
  bool read(std::span<uint8_t> out) override {
    if (at_ + out.size() > bytes_.size()) return false;
    std::memcpy(out.data(), bytes_.data() + at_, out.size());
    at_ += out.size();
    return true;
  }
  bool seek(uint32_t to) override {
    at_ = to;
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t at_ = 0;
};

TEST(PictureTypes, ProbesReadHeadersFromAnySource) {
  // A GIF's global table size, then the probe of each row on too short a file.
  Bytes gif({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xF3, 0});
  EXPECT_EQ(formats::kPictureTypes[0].colours(gif), 16);
  for (const formats::PictureType& t : formats::kPictureTypes) {
    Bytes empty({});
    EXPECT_EQ(t.colours(empty), formats::kColoursUnknown) << t.extension;
  }
}

}  // namespace
