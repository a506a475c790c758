#pragma once
#include <string>

namespace testsupport {

// Switches the process (C and C++ global locales) to a locale that writes decimals with a comma,
// for tests that prove number text does not depend on it, and restores "C" afterwards. Uses an
// installed locale when there is one; otherwise compiles de_DE.UTF-8 once with localedef into a
// cache under the temp folder. `active()` is false when neither is possible: skip the test then.
class ScopedCommaLocale {
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool active() const { return !_name.empty(); }
    const std::string& name() const { return _name; }
    const std::string& whyInactive() const { return _why; }

private:
    std::string _name;
    std::string _why;
    bool _setLocPath = false;
};

} // namespace testsupport
