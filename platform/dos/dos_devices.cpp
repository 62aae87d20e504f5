// DOS's character devices: their names, which win over any file in any directory, and the
// device headers a critical-error handler and a walk of the device chain read.
#include <array>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc::dosk {

namespace {

struct DeviceRow {
  const char* name;
  Device device;
  uint8_t port;
  uint16_t header;
  uint16_t attribute;  // header attribute word: bit 15 character device
};

constexpr uint16_t header_at(int i) {
  return static_cast<uint16_t>(kDeviceHeaders + i * kDeviceHeaderSize);
}

// In the order of DOS's device chain after NUL and CON.
constexpr std::array<DeviceRow, 12> kDevices = {{
    {"NUL", kNul, 0, kNulDeviceHeader, 0x8004},
    {"CON", kConsoleIn, 0, kConDeviceHeader, 0x8013},
    {"AUX", kSerial, 0, header_at(0), 0x8000},
    {"PRN", kPrinter, 0, kPrnDeviceHeader, 0xA0C0},
    {"COM1", kSerial, 0, header_at(1), 0x8000},
    {"COM2", kSerial, 1, header_at(2), 0x8000},
    {"COM3", kSerial, 2, header_at(3), 0x8000},
    {"COM4", kSerial, 3, header_at(4), 0x8000},
    {"LPT1", kPrinter, 0, header_at(5), 0xA0C0},
    {"LPT2", kPrinter, 1, header_at(6), 0xA0C0},
    {"LPT3", kPrinter, 2, header_at(7), 0xA0C0},
    {"", kNoDevice, 0, kDiskDeviceHeader, 0x0000},  // the disks end the chain
}};

}  // namespace

std::optional<DeviceName> device_named(std::string_view component) {
  const std::string base = dosname::to_upper(component.substr(0, component.find('.')));
  for (const auto& d : kDevices)
    if (d.device != kNoDevice && base == d.name) return DeviceName{d.device, d.port, d.header, d.name};
  return std::nullopt;
}

void write_device_headers(Memory& mem) {
  for (size_t i = 0; i < kDevices.size(); ++i) {
    const DeviceRow& d = kDevices[i];
    const uint32_t at = linear(kDataSegment, d.header);
    const uint32_t next = i + 1 < kDevices.size()
                              ? (uint32_t{kDataSegment} << 16) | kDevices[i + 1].header
                              : 0xFFFFFFFFu;
    mem.write32(at, next);
    mem.write16(at + 4, d.attribute);
    mem.write16(at + 6, 0);  // strategy and interrupt entries: DOS calls no driver code
    mem.write16(at + 8, 0);
    std::string name(d.name);
    if (d.device == kNoDevice) name = std::string("\x01", 1);  // the disk driver's unit count
    name.resize(8, d.device == kNoDevice ? '\0' : ' ');
    for (uint32_t k = 0; k < 8; ++k) mem.write8(at + 10 + k, static_cast<uint8_t>(name[k]));
  }
}

}  // namespace pc::dosk
