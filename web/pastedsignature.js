// Mail programs paste the body's content and apply no stylesheet of their own choosing to
// it, so the look that rules of the head give is written into each element, in the
// cascade's order: !important first, then a style attribute over any rule, then the
// selector's specificity, then the later rule. Only selectors a signature's editor writes
// are taken (an element, classes, an id, descendants of those, and a:link); a rule a mail
// program could not apply at all (@media, :hover, @font-face) is dropped.
function (html) {
    var parsed = new DOMParser().parseFromString(html, 'text/html');
    var root = parsed.documentElement;
    var body = parsed.body;
    if (!body || body.localName !== 'body')
        return { error: 'no body' };

    var name = '-?[_A-Za-z\u0080-\uFFFF][-_A-Za-z0-9\u0080-\uFFFF]*';
    var compound = new RegExp('^([A-Za-z][A-Za-z0-9-]*|\\*)?((?:[.#]' + name + '|:link)*)$');
    // Specificity and a selector the page can match, or null for one not taken.
    function selectorOf(text) {
        var parts = text.trim().split(/\s+/);
        var specificity = [0, 0, 0];
        for (var i = 0; i < parts.length; ++i) {
            var match = compound.exec(parts[i]);
            if (!parts[i] || !match)
                return null;
            if (match[1] && match[1] !== '*')
                ++specificity[2];
            specificity[0] += (match[2].match(/#/g) || []).length;
            specificity[1] += (match[2].match(/\.|:link/g) || []).length;
        }
        // Every link of a message is unvisited to its reader.
        return { match: parts.join(' ').replace(/:link/g, '[href]'), specificity: specificity };
    }

    var rules = [];
    var styles = parsed.querySelectorAll('style');
    for (var s = 0; s < styles.length; ++s) {
        var media = (styles[s].getAttribute('media') || '').trim().toLowerCase();
        if (media && media !== 'all' && media !== 'screen')
            continue;
        var sheet = new CSSStyleSheet();
        try {
            // A mail program fetches no stylesheet, and the engine warns of any @import.
            sheet.replaceSync(styles[s].textContent.replace(
                /@import\s*(url\([^)]*\)|"[^"]*"|'[^']*')?[^;]*(;|$)/gi, ''));
        } catch (e) {
            continue;
        }
        for (var r = 0; r < sheet.cssRules.length; ++r) {
            var rule = sheet.cssRules[r];
            if (rule.type !== CSSRule.STYLE_RULE)
                continue;
            var selectors = rule.selectorText.split(',');
            for (var k = 0; k < selectors.length; ++k) {
                var selector = selectorOf(selectors[k]);
                if (selector)
                    rules.push({ match: selector.match, specificity: selector.specificity,
                                 order: rules.length, style: rule.style });
            }
        }
    }

    function later(rank, than) {
        for (var i = 0; i < rank.length; ++i) {
            if (rank[i] !== than[i])
                return rank[i] > than[i];
        }
        return true;
    }
    function declare(style, inline, specificity, order, into) {
        for (var i = 0; i < style.length; ++i) {
            var property = style[i];
            var value = style.getPropertyValue(property);
            if (!value)
                continue;
            var important = style.getPropertyPriority(property) === 'important';
            var rank = [important ? 1 : 0, inline ? 1 : 0].concat(specificity, [order]);
            if (!into.has(property) || later(rank, into.get(property).rank))
                into.set(property, { value: value, important: important, rank: rank });
        }
    }
    // The element's declarations after the cascade; null when no rule selects it.
    function cascaded(element, always) {
        var found = new Map();
        var selected = false;
        for (var i = 0; i < rules.length; ++i) {
            var matches = false;
            try {
                matches = element.matches(rules[i].match);
            } catch (e) {
            }
            if (matches) {
                selected = true;
                declare(rules[i].style, false, rules[i].specificity, rules[i].order, found);
            }
        }
        if (!selected && !always)
            return null;
        declare(element.style, true, [0, 0, 0], 0, found);
        return found;
    }
    function apply(element, declarations) {
        declarations.forEach(function (declaration, property) {
            element.style.setProperty(property, declaration.value,
                                      declaration.important ? 'important' : '');
        });
    }
    function inherited(property) {
        return /^(font|color$|line-height$|letter-spacing$|word-spacing$|text-(align|indent|transform)$|white-space$|direction$|visibility$|list-style|border-collapse$|border-spacing$|caption-side$|empty-cells$)/.test(property);
    }
    function colour(value) {
        value = (value || '').trim();
        return /^[0-9A-Fa-f]{6}$/.test(value) ? '#' + value : value;
    }

    // Every element's look first, then written: a style written early must not count as
    // the element's own style attribute when another element is looked at.
    var elements = body.querySelectorAll('*');
    var looks = [];
    for (var e = 0; e < elements.length; ++e) {
        var look = cascaded(elements[e], false);
        if (look)
            looks.push([elements[e], look]);
    }
    for (var l = 0; l < looks.length; ++l) {
        looks[l][0].removeAttribute('style');
        apply(looks[l][0], looks[l][1]);
    }

    // The body becomes a <div>: what the whole document inherits, then the body's colour
    // attributes, which any style overrides, then the body's style.
    var wrapper = parsed.createElement('div');
    var rootLook = cascaded(root, true);
    rootLook.forEach(function (declaration, property) {
        if (inherited(property))
            wrapper.style.setProperty(property, declaration.value,
                                      declaration.important ? 'important' : '');
    });
    if (body.hasAttribute('bgcolor'))
        wrapper.style.setProperty('background-color', colour(body.getAttribute('bgcolor')));
    if (body.hasAttribute('text'))
        wrapper.style.setProperty('color', colour(body.getAttribute('text')));
    if (body.getAttribute('background'))
        wrapper.style.setProperty('background-image',
                                  'url("' + body.getAttribute('background').replace(/["\\]/g, '\\$&') + '")');
    apply(wrapper, cascaded(body, true));
    ['dir', 'lang'].forEach(function (attribute) {
        var value = body.getAttribute(attribute) || root.getAttribute(attribute);
        if (value)
            wrapper.setAttribute(attribute, value);
    });
    if (body.hasAttribute('link')) {
        var links = body.querySelectorAll('a[href]');
        for (var a = 0; a < links.length; ++a) {
            if (!links[a].style.getPropertyValue('color'))
                links[a].style.setProperty('color', colour(body.getAttribute('link')));
        }
    }
    while (body.firstChild)
        wrapper.appendChild(body.firstChild);

    // What only a head means, and nothing a reader should see as text.
    var dropped = wrapper.querySelectorAll('title, meta, style, link, script, base');
    for (var d = 0; d < dropped.length; ++d)
        dropped[d].remove();
    var walker = parsed.createTreeWalker(wrapper, NodeFilter.SHOW_COMMENT | NodeFilter.SHOW_TEXT);
    var comments = [];
    while (walker.nextNode()) {
        var node = walker.currentNode;
        if (node.nodeType === Node.COMMENT_NODE)
            comments.push(node);
        else if (node.data.indexOf('\uFEFF') >= 0)
            node.data = node.data.replace(/\uFEFF/g, '');
    }
    for (var c = 0; c < comments.length; ++c)
        comments[c].remove();
    return { html: wrapper.outerHTML };
}
