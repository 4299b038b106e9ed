#include "adsapi.h"

#include "platform/failure.h"
#include "platform/library_loader.h"

namespace kestrova {
namespace {

// What an operation of that function type returns.
template <typename Function> struct ResultOfFunction;
template <typename Result, typename... Parameters> struct ResultOfFunction<Result(Parameters...)> {
    using Type = Result;
};
template <typename Function> using ResultOf = typename ResultOfFunction<Function>::Type;

} // namespace

AdsApi::AdsApi(LibraryLoader& loader) : loader_(loader) {}

// Defined here because the header only forward-declares LoadedLibrary, and unique_ptr needs the
// complete type to delete it.
AdsApi::~AdsApi() = default;

LoadedLibrary& AdsApi::library() {
    // library_ is assigned only after load returns, so a load that throws leaves it empty and the
    // next call tries again.
    if (!library_)
        library_ = loader_.load(QString::fromLatin1(LibraryName));
    return *library_;
}

// Unlike operation(), this caches nothing and hands a null result to the caller, who must test it.
void* AdsApi::resolve(const char* name) {
    return library().resolve(name);
}

QString AdsApi::libraryPath() {
    return library().path();
}

// The slot's type fixes the signature and calling convention used for the export, so slot and name
// must belong to the same operation; the cast cannot detect a mismatch. Cached pointers stay
// usable because library_ is not replaced once set.
template <typename Fn> Fn* AdsApi::operation(Fn*& slot, const char* name) {
    if (!slot) {
        slot = reinterpret_cast<Fn*>(library().resolve(name));
        // A failed lookup leaves the slot null, so a later call searches again rather than jumping
        // through a bad pointer.
        if (!slot)
            throw Failure::missingDllEntryPoint(QString::fromLatin1(name));
    }
    return slot;
}

// Each operation looks itself up by its exported name, then passes its arguments on.
using namespace adsapi;
#define KESTROVA_ADSAPI_LOADER_CALL(name, type, member, parameters, arguments)                               \
    ResultOf<type> AdsApi::member parameters {                                                               \
        auto* const function = operation(member##_, #name);                                                  \
        return function arguments;                                                                           \
    }
KESTROVA_ADSAPI_DRV_OPERATIONS(KESTROVA_ADSAPI_LOADER_CALL)
#undef KESTROVA_ADSAPI_LOADER_CALL

} // namespace kestrova
