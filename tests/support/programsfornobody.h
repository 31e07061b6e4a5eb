#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

/**
 * Copies of the build's programs that the user nobody can run, for the tests that drop to
 * nobody: in a folder of mode 0755 under /tmp, as the build itself may lie under a private
 * folder (a home of mode 0700) that nobody cannot pass. The office helper is copied beside
 * the command-line program, and the environment given for nobody's runs names that copy.
 */
class ProgramsForNobody
{
public:
    /**
     * Copies kvarelin-cli from the path, and the office helper KVARELIN_OFFICE_HELPER names
     * (else the one beside the program).
     */
    explicit ProgramsForNobody(const QString& cliProgram);

    /** Whether every copy was made; errorText() says which was not. */
    bool isValid() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    /** The copy of kvarelin-cli. */
    QString cli() const;
    /** The environment with KVARELIN_OFFICE_HELPER pointing to the helper's copy. */
    QProcessEnvironment environment(QProcessEnvironment environment) const;

private:
    /** Copies the program into the folder, runnable by everyone; false when it cannot. */
    bool copy(const QString& program, const QString& name);

    QTemporaryDir m_dir;
    QString m_errorText;
};
