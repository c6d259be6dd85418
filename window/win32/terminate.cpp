// What the program does with an exception nothing catches: the C++ runtime's default, with
// the type's name as the compiler writes it rather than demangled. The default handler is
// the only caller of the runtime's demangler, which with the formatted output it brings is
// some 50 KB of the executable, for a line on a standard error that a GUI program shows no
// one. Linked into the program as an object of its own, so that the runtime's handler of
// the same name is never taken from its library.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    static bool terminating = false;
    if (terminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    terminating = true;
    // fputs alone: the formatted output of this runtime is as large as the demangler.
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        std::fputs("terminate called after throwing an instance of '", stderr);
        std::fputs(type->name(), stderr);
        std::fputs("'\n", stderr);
        try {
            throw;
        } catch (const std::exception &e) {
            std::fputs("  what():  ", stderr);
            std::fputs(e.what(), stderr);
            std::fputs("\n", stderr);
        } catch (...) {
        }
    } else {
        std::fputs("terminate called without an active exception\n", stderr);
    }
    std::abort();
}

} // namespace __gnu_cxx
