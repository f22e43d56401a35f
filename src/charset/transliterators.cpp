#include "charset/transliterators.h"

#include <dlfcn.h>
#include <unicode/utrans.h>
#include <unicode/uvernum.h>

namespace ravelo {

namespace {

#define RAVELO_NAME_OF(symbol) RAVELO_NAME_OF_(symbol)
#define RAVELO_NAME_OF_(symbol) #symbol

using OpenFn = decltype(&utrans_openU);

// The library of the same ICU version as the libicuuc the program is linked with, opened once
// for the process (and every thread of it); null when it cannot be.
OpenFn LoadOpen() {
  static const OpenFn open = [] {
    void* lib = ::dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    // utrans_openU is renamed with the version (utrans_openU_72): its name is the macro's.
    return lib != nullptr ? reinterpret_cast<OpenFn>(::dlsym(lib, RAVELO_NAME_OF(utrans_openU)))
                          : nullptr;
  }();
  return open;
}

}  // namespace

std::unique_ptr<icu::Transliterator> MakeTransliterator(const icu::UnicodeString& id,
                                                        const icu::UnicodeString* rules,
                                                        UErrorCode& status) {
  const OpenFn open = LoadOpen();
  if (open == nullptr) {
    status = U_MISSING_RESOURCE_ERROR;
    return nullptr;
  }
  UParseError parseError;
  UTransliterator* made = open(id.getBuffer(), id.length(), UTRANS_FORWARD,
                               rules != nullptr ? rules->getBuffer() : nullptr,
                               rules != nullptr ? rules->length() : 0, &parseError, &status);
  if (U_FAILURE(status)) {
    delete reinterpret_cast<icu::Transliterator*>(made);
    return nullptr;
  }
  // ICU's C handle is the C++ transliterator itself (utrans_close deletes it as one), so the
  // C++ interface serves it without a link to the library.
  return std::unique_ptr<icu::Transliterator>(reinterpret_cast<icu::Transliterator*>(made));
}

}  // namespace ravelo
