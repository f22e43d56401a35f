// ICU's transliterators, from a libicui18n loaded only when the first is made: the browser needs
// none until a typed text holds a letter that code page 437 lacks, so the program starts without
// that library (about a millisecond of loading and relocating at every start), and the import's
// helpers, which romanize, load it themselves.
#pragma once

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace ravelo {

// The transliterator ICU knows by id ("Any-Latin; Latin-ASCII"), or, when rules is not null, one
// made from those rules under that id. Null, with status set to a failure, when ICU cannot make
// it or the library cannot be loaded.
std::unique_ptr<icu::Transliterator> MakeTransliterator(const icu::UnicodeString& id,
                                                        const icu::UnicodeString* rules,
                                                        UErrorCode& status);

}  // namespace ravelo
