#pragma once

#include <QList>
#include <QString>
#include <QStringView>

/** One piece of an HTML text, as a browser's tokenizer sees it. */
struct HtmlToken
{
    enum class Kind {
        Text,      ///< characters, including the raw content of <style>, <script>, <title>
        StartTag,  ///< <name ...>
        EndTag,    ///< </name ...>
        Comment,   ///< <!-- ... -->, also one that runs to the end of the text
        Doctype,   ///< <!DOCTYPE ...>
        Bogus,     ///< <!x ...>, <?x ...>, </ x> and a tag the text ends in: browsers drop it
    };

    Kind kind = Kind::Text;
    /** Where the token stands in the text: [begin, end). */
    qsizetype begin = 0;
    qsizetype end = 0;
    /** Tags: the element's name in lower case. */
    QString name;
};

/**
 * Splits HTML into tokens the way the HTML standard's tokenizer does for the parts that
 * decide what is markup: comments (ended by the first "-->", "--!>", or by "<!-->"),
 * quoted attribute values that may hold ">", and elements whose content is text
 * (<style>, <script>, <title>, <textarea>, <xmp>, <iframe>, <noembed>, <noframes>,
 * <plaintext>). A "<" that starts no tag is text. The tokens cover the whole text.
 */
QList<HtmlToken> tokenizeHtml(QStringView html);

/** One attribute of a tag, its value with quotes removed (character references stay). */
struct HtmlAttribute
{
    QString name;  // lower case
    QString value;
    /** Where the value stands in the tag's text, its quotes included; -1 without a value. */
    qsizetype valueBegin = -1;
    qsizetype valueEnd = -1;
};

/** The attributes of a start tag's text ("<meta charset=utf-8>"), in order. */
QList<HtmlAttribute> tagAttributes(QStringView tag);
