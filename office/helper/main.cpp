// kvarelin-office: keeps one LibreOffice running for a Kvarelin program and converts HTML
// files to RTF in it, one per request (see officeprotocol.h). The program starts it with
//   kvarelin-office --office <soffice.bin> --profile <profile URL> --temporary-folder <dir>
//                   [--pipe <name of the pipe the office listens on; random when left out>]
// The folder is private to this office: LibreOffice's temporary files go there.

#include "commandreader.h"
#include "officeprocess.h"
#include "officeprotocol.h"
#include "unoconversion.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// LibreOffice asks to be started again after it made a new profile (exit code 81).
constexpr int RestartRequested = 81;
constexpr int MostStarts = 3;
constexpr std::chrono::milliseconds ConnectInterval(20);
// After a call the office could not answer, how long it may take to end by itself.
constexpr std::chrono::seconds EndingTime(5);

struct Options
{
    std::string office;
    std::string profileUrl;
    std::string temporaryFolder;
    std::string pipeName;
};

bool readOptions(int argc, char* argv[], Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--office")
            options.office = argv[i + 1];
        else if (name == "--profile")
            options.profileUrl = argv[i + 1];
        else if (name == "--temporary-folder")
            options.temporaryFolder = argv[i + 1];
        else if (name == "--pipe")
            options.pipeName = argv[i + 1];
        else
            return false;
    }
    // The pipe's name becomes part of a file name.
    for (const char c : options.pipeName) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return argc % 2 == 1 && !options.office.empty() && !options.profileUrl.empty()
           && !options.temporaryFolder.empty() && options.pipeName.size() <= 64;
}

// Writes one line to the program; a program that no longer listens is gone.
void reply(std::string_view kind, std::string_view field = {})
{
    std::string line(kind);
    if (!field.empty()) {
        line += '\t';
        line += OfficeProtocol::escapeField(field);
    }
    line += '\n';
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            EmergencyStop::now();
        written += size_t(n);
    }
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string fileUrl(const std::string& path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'
            || c == '-' || c == '_' || c == '.' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += digits[c >> 4];
            url += digits[c & 15];
        }
    }
    return url;
}

// Starts the office and connects to it; throws OfficeNotStarted with the reason.
void startOffice(OfficeProcess& office, UnoConversion& uno, const std::string& pipeName)
{
    for (int start = 0; start < MostStarts; ++start) {
        try {
            office.start();
        } catch (const OfficeNotStarted& error) {
            throw OfficeNotStarted(std::string("LibreOffice could not be started: ")
                                   + error.what());
        }
        for (;;) {
            if (uno.connect(pipeName))
                return;
            const std::string ending = office.ending();
            if (!ending.empty()) {
                if (office.exitCode() == RestartRequested)
                    break;
                throw OfficeNotStarted("LibreOffice ended as it started (" + ending + ").");
            }
            std::this_thread::sleep_for(ConnectInterval);
        }
    }
    throw OfficeNotStarted("LibreOffice kept asking to be started again.");
}

// An office hands the work of any soffice started later on its profile (by anyone) to
// itself, through a pipe named after the profile. Once the pipe's socket is gone, such an
// soffice runs on its own instead, and this office does only the helper's work.
void forgetSingleInstancePipe(const std::string& socket)
{
    ::unlink(socket.c_str());
}

// The first document an office opens costs it several times what the next ones cost; that
// is paid here, before the first signature waits for it.
void warmUp(UnoConversion& uno, const std::string& folder)
{
    const std::string html = folder + "/warm-up.htm";
    const std::string rtf = folder + "/warm-up.rtf";
    {
        std::ofstream file(html, std::ios::binary);
        file << "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                "charset=utf-8\"></head><body><table><tr><td><b>Kvarelin</b></td></tr>"
                "</table><p style=\"color:#1f5fa8\">+7 (495) 000-00-00</p></body></html>";
    }
    uno.convert(fileUrl(html), fileUrl(rtf));
    ::unlink(html.c_str());
    ::unlink(rtf.c_str());
}

// Ends the helper once its office has ended. UNO's own threads may still run, so the
// process ends without running destructors that they could still need.
[[noreturn]] void finish(int exitCode, const std::vector<std::string>& sockets)
{
    for (const std::string& socket : sockets)
        removeTree(socket);
    ::_exit(exitCode);
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t begin = 0;
    for (;;) {
        const size_t tab = line.find('\t', begin);
        fields.push_back(OfficeProtocol::unescapeField(line.substr(begin, tab - begin)));
        if (tab == std::string::npos)
            return fields;
        begin = tab + 1;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kvarelin-office --office <soffice.bin> --profile <URL> "
                             "--temporary-folder <folder> [--pipe <name>]\n");
        return 2;
    }
    // A program that went away is seen at the next write, as an error rather than a signal.
    std::signal(SIGPIPE, SIG_IGN);

    const std::string pipeName = options.pipeName.empty() ? randomPipeName() : options.pipeName;
    const std::vector<std::string> sockets{
        pipeSocketPath(pipeName), pipeSocketPath(singleInstancePipeName(options.profileUrl))};
    EmergencyStop::setLeftovers({options.temporaryFolder, sockets[0], sockets[1]});
    CommandReader commands;

    OfficeProcess office(
        options.office,
        {"-env:UserInstallation=" + options.profileUrl,
         "-env:UNO_SHARED_PACKAGES_CACHE=" + options.profileUrl + "/shared-packages", "--headless",
         "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
         "--accept=pipe,name=" + pipeName + ";urp;"},
        {{"SAL_USE_VCLPLUGIN", "svp"}, {"TMPDIR", options.temporaryFolder}});
    UnoConversion uno(folderOf(options.office));
    try {
        startOffice(office, uno, pipeName);
    } catch (const OfficeNotStarted& failure) {
        reply(OfficeProtocol::Unavailable, failure.what());
        finish(1, sockets);
    }
    forgetSingleInstancePipe(sockets[1]);
    warmUp(uno, options.temporaryFolder);
    reply(OfficeProtocol::Ready);

    for (;;) {
        const std::vector<std::string> command = fields(commands.next());
        if (command[0] == OfficeProtocol::Quit) {
            uno.terminate();
            office.waitForEnd(EndingTime);
            finish(0, sockets);
        }
        if (command[0] != OfficeProtocol::Convert || command.size() != 3) {
            reply(OfficeProtocol::Failed,
                  "The helper does not know the request \"" + command[0] + "\".");
            continue;
        }
        if (!office.ending().empty()) {
            // The office went away between two jobs (killed, say): a new one takes this job,
            // which is no reason to think the file at fault.
            removeTree(sockets[0]);
            try {
                startOffice(office, uno, pipeName);
            } catch (const OfficeNotStarted& failure) {
                reply(OfficeProtocol::Ended, failure.what());
                finish(0, sockets);
            }
            forgetSingleInstancePipe(sockets[1]);
            warmUp(uno, options.temporaryFolder);
        }
        const ConversionResult result = uno.convert(command[1], command[2]);
        if (result.ending == ConversionResult::Ending::Done) {
            reply(OfficeProtocol::Done);
            continue;
        }
        // A call that failed because the office went away ends this office.
        std::string ending = office.ending();
        if (ending.empty() && result.ending == ConversionResult::Ending::ConnectionLost)
            ending = office.waitForEnd(EndingTime);
        if (ending.empty()) {
            reply(OfficeProtocol::Failed, result.message);
            continue;
        }
        reply(OfficeProtocol::Ended, ending);
        finish(0, sockets);
    }
}
