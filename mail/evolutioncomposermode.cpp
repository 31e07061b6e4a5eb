#include "evolutioncomposermode.h"

#include <gio/gio.h>

#include <cstring>
#include <memory>

namespace {

const char* const MailSchema = "org.gnome.evolution.mail";

template <typename T>
struct GObjectUnref
{
    void operator()(T* object) const { g_object_unref(object); }
};

}  // namespace

bool evolutionComposesPlainText()
{
    // GSettings aborts the program on a schema that is not installed: looked up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, MailSchema, TRUE);
    if (!schema)
        return false;
    const bool hasMode = g_settings_schema_has_key(schema, "composer-mode");
    const bool hasSendHtml = g_settings_schema_has_key(schema, "composer-send-html");
    const std::unique_ptr<GSettings, GObjectUnref<GSettings>> settings(
        g_settings_new_full(schema, nullptr, nullptr));
    g_settings_schema_unref(schema);
    if (hasMode) {
        // "plain-text", "html", "markdown", "markdown-plain-text" or "markdown-html": only
        // the HTML ones send the signature as it looks.
        gchar* mode = g_settings_get_string(settings.get(), "composer-mode");
        const bool html = std::strcmp(mode, "html") == 0 || std::strcmp(mode, "markdown-html") == 0;
        g_free(mode);
        return !html;
    }
    if (hasSendHtml)
        return !g_settings_get_boolean(settings.get(), "composer-send-html");
    return false;
}
