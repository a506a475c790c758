/*
 * Puts the whole process into a comma-decimal locale for the lifetime of one object. The
 * constructor tries installed locales first, then a cached de_DE.UTF-8, which it compiles if the
 * cache lacks it and finds through LOCPATH. It ends with either a locale name or a reason set, and
 * the destructor goes back to "C".
 */
#include "CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// glibc keeps a small buffer for LOCPATH's search list that it never frees: not our leak.
struct IgnoreLibcLeaks {
#if defined(__SANITIZE_ADDRESS__)
    IgnoreLibcLeaks() { __lsan_disable(); }
    ~IgnoreLibcLeaks() { __lsan_enable(); }
#endif
};

// Loading by name is not enough: the locale must also report "," as its decimal point. Each
// failure after the C locale has changed resets it to "C", so the next candidate starts clean.
bool TryLocale(const char* name) {
    IgnoreLibcLeaks ignore;
    if (!std::setlocale(LC_ALL, name)) return false;
    const std::lconv* conv = std::localeconv();
    if (!conv || std::string(conv->decimal_point) != ",") {
        std::setlocale(LC_ALL, "C");
        return false;
    }
    try {
        // std::locale throws for a name it cannot build, even when setlocale accepted it.
        std::locale::global(std::locale(name));
    } catch (const std::exception&) {
        std::setlocale(LC_ALL, "C");
        return false;
    }
    return true;
}

bool RunLocaledef(const fs::path& output) {
    std::string out = output.string();
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    int status = 0;
    // Waits for the child to finish, since the check below reads the files it writes.
    waitpid(pid, &status, 0);
    // localedef exits 1 for mere warnings; what counts is the compiled locale.
    return fs::exists(output / "LC_NUMERIC");
}

} // namespace

ScopedCommaLocale::ScopedCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "es_ES.UTF-8",
                             "it_IT.UTF-8", "nl_NL.UTF-8", "pt_BR.UTF-8"}) {
        if (TryLocale(name)) {
            _name = name;
            return;
        }
    }
    if (!fs::exists("/usr/share/i18n/locales/de_DE")) {
        _why = "no comma-decimal locale is installed and the locale sources are missing";
        return;
    }
    std::error_code ec;
    fs::path cache = fs::temp_directory_path() / "brambleholt-test-locales";
    fs::path compiled = cache / "de_DE.UTF-8";
    if (!fs::exists(compiled / "LC_NUMERIC")) {
        // Compile beside the cache and rename into place, so parallel tests never see half a locale.
        fs::create_directories(cache, ec);
        fs::path staging = cache / ("staging-" + std::to_string(::getpid()));
        fs::remove_all(staging, ec);
        fs::create_directories(staging, ec);
        // If another process has already put its locale in place, renaming onto that filled folder
        // fails. The error is ignored on purpose, as the check below only asks whether a compiled
        // locale is there.
        if (RunLocaledef(staging / "de_DE.UTF-8")) fs::rename(staging / "de_DE.UTF-8", compiled, ec);
        fs::remove_all(staging, ec);
    }
    if (!fs::exists(compiled / "LC_NUMERIC")) {
        _why = "localedef could not compile de_DE.UTF-8";
        return;
    }
    ::setenv("LOCPATH", cache.c_str(), 1);
    // Recorded before the load is tried, so the destructor removes LOCPATH even if the load fails.
    _setLocPath = true;
    if (TryLocale("de_DE.UTF-8")) {
        _name = "de_DE.UTF-8";
    } else {
        _why = "the compiled de_DE.UTF-8 locale does not load";
    }
}

ScopedCommaLocale::~ScopedCommaLocale() {
    IgnoreLibcLeaks ignore;
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    if (_setLocPath) ::unsetenv("LOCPATH");
}

} // namespace testsupport
