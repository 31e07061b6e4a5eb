#pragma once

#include <memory>
#include <string>

/**
 * The name of the pipe by which an office on this profile passes work to an office already
 * running on it ("SingleOfficeIPC_" and an MD5 of the profile URL). An office that is
 * killed leaves its socket behind.
 */
std::string singleInstancePipeName(const std::string& profileUrl);

/** What became of one conversion. */
struct ConversionResult
{
    enum class Ending {
        Done,            ///< the RTF was stored
        Failed,          ///< the office refused the file; message says why
        ConnectionLost,  ///< the office went away during the call
    };
    Ending ending = Ending::Done;
    std::string message;
};

/**
 * The helper's side of LibreOffice's UNO bridge: connects to an office listening on a
 * pipe and has it open HTML files with Writer's HTML import and store them as RTF.
 */
class UnoConversion
{
public:
    /**
     * Prepares UNO in this process from the office installation whose program folder is
     * given (its fundamentalrc names the types the bridge needs).
     */
    explicit UnoConversion(const std::string& officeProgramFolder);
    ~UnoConversion();

    /** One try at reaching the office; false while it does not listen yet. */
    bool connect(const std::string& pipeName);
    /** Opens the file at the input URL and stores it as RTF at the output URL. */
    ConversionResult convert(const std::string& inputUrl, const std::string& outputUrl);
    /** Asks the office to end; true when it agreed. */
    bool terminate();

private:
    struct Bridge;
    std::unique_ptr<Bridge> m_bridge;
};
