#pragma once

#include <QString>

#include <memory>

/**
 * Run as root, this program may work in places of other users: a logon script writing in
 * a user's home, a batch written into a folder that belongs to a colleague. There every
 * file is read, written and made as that user would: what is new belongs to them, and no
 * link they made can lead root to a file they could not read themselves.
 *
 * While an OwnerAccess lives, the calling thread reaches files with the rights of the
 * place's owner (placeOwner()): that user's id, group and groups. Threads started
 * meanwhile by that thread inherit them. Anyone but root, or root in a place of its own,
 * reaches files as before. Nested, the innermost holds; each restores what was before when
 * it goes. Throws ReportableError when the rights cannot be taken, so that nothing is done
 * as root instead.
 */
class OwnerAccess
{
public:
    explicit OwnerAccess(const QString& place);
    ~OwnerAccess();
    OwnerAccess(const OwnerAccess&) = delete;
    OwnerAccess& operator=(const OwnerAccess&) = delete;

private:
    struct Rights;
    std::unique_ptr<Rights> m_before;  // empty when nothing was lent
};

/**
 * Whose place the path is: the first owner other than root of the folders on the way to
 * it from the top, the path itself included when it exists (a link counts with its own
 * owner; a link of root's also with the owner of what it leads to). 0 when the whole way
 * is root's. A relative path is taken from the current directory.
 */
unsigned placeOwner(const QString& path);

/** placeOwner() of where the path really leads, every link on the way followed. */
unsigned realPlaceOwner(const QString& path);

/** The user's login name, or the number when the system knows no name for it. */
QString userName(unsigned userId);

/** True while this thread reaches files with root's rights. */
bool accessingAsSuperUser();
