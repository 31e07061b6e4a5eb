#include "programsfornobody.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString OfficeHelper = QStringLiteral("kvarelin-office");

const QFileDevice::Permissions Everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther;

}  // namespace

ProgramsForNobody::ProgramsForNobody(const QString& cliProgram)
    // Not TMPDIR, which may itself be private.
    : m_dir(QStringLiteral("/tmp/kvarelin-nobody-XXXXXX"))
{
    if (!m_dir.isValid() || !QFile::setPermissions(m_dir.path(), Everyone)) {
        m_errorText = QStringLiteral("no folder for nobody under /tmp");
        return;
    }
    if (!copy(cliProgram, QStringLiteral("kvarelin-cli")))
        return;
    // Where the tests name it, else where the program itself looks: beside it.
    QString helper = qEnvironmentVariable("KVARELIN_OFFICE_HELPER");
    if (helper.isEmpty())
        helper = QFileInfo(cliProgram).dir().filePath(OfficeHelper);
    if (QFileInfo::exists(helper))
        copy(helper, OfficeHelper);
}

QString ProgramsForNobody::cli() const
{
    return m_dir.filePath(QStringLiteral("kvarelin-cli"));
}

QProcessEnvironment ProgramsForNobody::environment(QProcessEnvironment environment) const
{
    environment.insert(QStringLiteral("KVARELIN_OFFICE_HELPER"), m_dir.filePath(OfficeHelper));
    return environment;
}

bool ProgramsForNobody::copy(const QString& program, const QString& name)
{
    const QString copied = m_dir.filePath(name);
    if (!QFile::copy(program, copied) || !QFile::setPermissions(copied, Everyone)) {
        m_errorText = QStringLiteral("cannot copy %1 for nobody").arg(program);
        return false;
    }
    return true;
}
