#pragma once

#include "mailclients.h"

#include <QString>
#include <optional>

class PastedSignatureMaker;

/**
 * The signatures of the user's Evolution, kept by evolution-data-server as data sources:
 * key files in <config>/evolution/sources/ (<config> is $XDG_CONFIG_HOME, ~/.config by
 * default), each named by its UID. A signature is a source with a [Mail Signature] group
 * whose content is the file <config>/evolution/signatures/<UID>; a mail identity is a
 * source with a [Mail Identity] group, whose SignatureUid names the signature it uses.
 * The source registry watches the sources folder and takes up a changed file by itself.
 */
class EvolutionSignatures
{
public:
    /** The content Evolution keeps is made by the maker. */
    EvolutionSignatures(QString configFolder, PastedSignatureMaker& maker);

    /**
     * Registers the signature as Evolution registers an HTML one of its own (its content
     * in UTF-8, MimeType=text/html), one per identity with the address (letter case
     * ignored), named "<name> (Kvarelin)", and points the identity's SignatureUid at it.
     * The content is the form made for pasting (mailSignatureCopy()): Evolution keeps the
     * content apart from the set's folder and puts it into the message it composes, where
     * a head and the body's own style would be lost; its editor shows data: pictures and
     * sends each as a part of the message (EvoEditor.GetContent with
     * E_CONTENT_EDITOR_GET_INLINE_IMAGES, in composer_build_message). The outcome says
     * when Evolution's composer writes plain text (evolutionComposesPlainText()), which
     * is the user's to change. Every file is replaced in one step; the identity's previous
     * file is kept beside it with ".kvarelin-backup" added, and it is written only when its
     * link changes. Gives nothing when no source holds a mail identity: Evolution is not
     * set up.
     */
    std::optional<MailClientOutcome> connectSignature(const MailSignature& signature) const;

    /** The UID of the signature made for the identity of the given UID. */
    static QString signatureUid(const QString& identityUid);

private:
    QString m_sources;
    QString m_signatures;
    PastedSignatureMaker& m_maker;
};
