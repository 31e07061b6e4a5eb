/*
 * Makes the UTF-8 copy at construction, so the pointer what() returns lives as long as the error.
 */
#include "reportableerror.h"

#include <utility>

ReportableError::ReportableError(QString text)
    : m_text(std::move(text))
    , m_utf8(m_text.toUtf8())
{
}

ReportableError::ReportableError(QString text, QString fixedText)
    : m_text(std::move(text))
    , m_fixedText(std::move(fixedText))
    , m_utf8(m_text.toUtf8())
{
}
