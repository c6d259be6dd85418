// Started by the tests from folders of every length: writes what the program would learn
// at start-up, the folder the system gives and the catalogue's load, to its standard output.
// With --remove-self it first deletes its own file (named relative to the current folder),
// which leaves the system no path to give for it.
//   line 1: the program's folder, as the system spells it (bytes on Linux, UTF-8 on Windows)
//   line 2: "too long" when the system cut the path, else "said"
//   line 3: how many names the catalogue beside it gave
//   then:   what the load says, if anything
#include <window/behaviour.h>
#include <window/texts.h>
#include <platform/textrules.h>

#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

std::string utf8(std::u16string_view text) { return textrules::encodeUtf8(text); }

} // namespace

int main(int argc, char *argv[])
{
#ifndef _WIN32
    if (argc > 1 && std::strcmp(argv[1], "--remove-self") == 0)
        ::unlink(argv[0]);
#else
    (void)argc;
    (void)argv;
#endif
    const platform::ProgramFolder folder = platform::programFolder();
#ifdef _WIN32
    const std::string path = utf8(platform::displayPath(folder.path));
#else
    const std::string path = folder.path;
#endif
    form::Behaviour behaviour;
    behaviour.apiLoad(form::Behaviour::catalogueFile());
    std::printf("%s\n%s\n%zu\n%s", path.c_str(), folder.tooLong ? "too long" : "said", behaviour.names().size(),
                utf8(behaviour.loadProblems()).c_str());
    return 0;
}
