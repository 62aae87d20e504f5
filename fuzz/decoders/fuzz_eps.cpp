/*
 * Hands one fuzzer input to the EPS decoder and returns 0.
 */
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_decoder(viewer::decode_eps, data, size);
  return 0;
}
