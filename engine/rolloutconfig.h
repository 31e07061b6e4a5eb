#pragma once

#include "templaterules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/**
 * The [Directory] section of the configuration, as written: the values of the command
 * line's directory options of the same names (url being --directory's). A key left out
 * stays unset.
 */
struct DirectoryConfig
{
    std::optional<QString> url;
    std::optional<QString> base;
    std::optional<QString> filter;
    std::optional<QString> bindDn;
    std::optional<QString> passwordFile;
    std::optional<QString> caFile;
    std::optional<bool> startTls;
    std::optional<int> timeoutSeconds;
    std::optional<int> pageSize;
    /** "field=attribute", as --map takes them. */
    QStringList maps;
};

/**
 * What an office's configuration file says: where the directory is, where the templates
 * are, and which template each person gets.
 */
struct RolloutConfig
{
    /** The file it was read from. */
    QString path;
    /** Set when the file has a [Directory] section. */
    std::optional<DirectoryConfig> directory;
    /** The folder template names are looked up in; absolute. */
    QString templateFolder;
    /** The template of whoever no rule matches, as a path; empty when none is named. */
    QString defaultTemplate;
    /** In file order; their templates as paths. */
    QList<TemplateRule> rules;
};

/** The template the configuration gives a person, and the rule that chose it. */
struct TemplateChoice
{
    QString templatePath;
    /** The matching rule's name; empty for the default. */
    QString rule;
};

/** The first matching rule's template, else the default (empty when there is none). */
TemplateChoice chooseTemplate(const RolloutConfig& config, const PersonFacts& person);
