/*
 * Turns a rule lookup into a template choice; without a match the rule name stays empty.
 */
#include "rolloutconfig.h"

TemplateChoice chooseTemplate(const RolloutConfig& config, const PersonFacts& person)
{
    if (const TemplateRule* rule = firstMatchingRule(config.rules, person))
        return TemplateChoice{rule->templateName, rule->name};
    return TemplateChoice{config.defaultTemplate, QString()};
}
