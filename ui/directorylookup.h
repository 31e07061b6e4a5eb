#pragma once

#include <QObject>
#include <memory>

struct RolloutPerson;

/**
 * The current user looked up in the directory the office's configuration names, in a
 * thread of its own: the window opens as fast as without it, and a directory that does
 * not answer keeps nobody waiting. Without a configuration, or with one that names no
 * directory, nothing is asked and nothing is told.
 */
class DirectoryLookup : public QObject
{
    Q_OBJECT

public:
    /** Starts the lookup; its answer comes as found() or failed(), once. */
    explicit DirectoryLookup(QObject* parent = nullptr);
    ~DirectoryLookup() override;

    /** What the lookup's thread found out. */
    struct Answer;

signals:
    /** The user's entry, its values and the template the rules give. */
    void found(const RolloutPerson& person);
    /** The configuration could not be read, or the directory did not answer. */
    void failed();

private:
    void tell(const Answer& answer);
};
