"""Random well-formed XML documents, the same for the same seed.

A document has an internal subset (element types, attribute lists of every type and default
kind, repeated declarations, general entities whose values hold text, markup and character and
entity references, parameter entities that declare more, notations and unparsed entities),
often an external subset and external parameter entities too (conditional sections, parameter
entities inside declarations and entity values), then content with references of every kind,
external parsed entities among them, CDATA sections, comments and processing instructions.
Each file is written in one of several encodings, an external one after an optional text
declaration, with one kind of line end or a mix. Every document is well-formed; few are valid.
"""

import random
from dataclasses import dataclass, field

# Encoding label (as declared), Python codec, byte-order mark, and whether a document in it
# may go without an encoding declaration.
ENCODINGS = (
    ("UTF-8", "utf-8", b"", True),
    ("UTF-8", "utf-8", b"\xef\xbb\xbf", True),
    ("UTF-16", "utf-16-le", b"\xff\xfe", True),
    ("UTF-16", "utf-16-be", b"\xfe\xff", True),
    ("ISO-8859-1", "latin-1", b"", False),
    ("US-ASCII", "ascii", b"", True),
    ("windows-1252", "cp1252", b"", False),
)
LINE_ENDS = (("\n",), ("\r\n",), ("\r",), ("\n", "\r\n", "\r"))
# White space between the parts of markup ("\n" is a line end); the first choices may be none.
SPACE = ("", " ", "\n", " \t", "\n  ")

# Characters worth having in data: markup characters, white space, the C1 range, the line
# ends of other standards, letters of several scripts, the edges of the planes.
DATA_CHARS = (
    "abcxyzABCXYZ0189 !#$()*+,-./:;=?@[]^_`{|}~>'\"\t"
    "\u0080\u0085\u009f\u00a0\u00b7\u00e9\u00ff\u0152\u0391\u05d0\u2028\u20ac\u4e2d"
    "\ud7ff\ue000\ufeff\ufffd\uff21\U00010000\U0001f600\U0010fffd"
)
# Characters a character reference may name: all of the above and those that are markup.
REFERENCED_CHARS = DATA_CHARS + "<&\r\n"
# In an entity value a reference is replaced at once: a ">" from one could close a "]]" before it.
ENTITY_VALUE_REFERENCED_CHARS = DATA_CHARS.replace(">", "")
NAME_START = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_:\u00e9\u00c0\u0391\u4e2d"
NAME_REST = NAME_START + "0123456789-.\u00b7"
ATTRIBUTE_TYPES = ("CDATA", "ID", "IDREF", "IDREFS", "ENTITY", "ENTITIES", "NMTOKEN", "NMTOKENS")


@dataclass
class Entity:
    in_attributes: bool  # internal, no "<" in its replacement text nor in that of those it refers to
    unparsed: bool = False


@dataclass
class Document:
    data: bytes
    encoding: str
    files: dict  # the external entities: file name (next to the document) -> content


@dataclass
class _Dtd:
    elements: list = field(default_factory=list)
    attributes: dict = field(default_factory=dict)  # element name -> attribute names
    entities: dict = field(default_factory=dict)  # name -> Entity, first declaration only
    notations: list = field(default_factory=list)


class DocumentGenerator:
    """Makes documents from one random generator."""

    def __init__(self, rng: random.Random):
        self.rng = rng

    def document(self) -> Document:
        rng = self.rng
        label, codec, bom, may_omit_declaration = rng.choice(ENCODINGS)
        self.writable = lambda c, codec=codec: _encodable(c, codec)
        self.data_chars = [c for c in DATA_CHARS if self.writable(c)]
        self.name_start = [c for c in NAME_START if self.writable(c)]
        self.name_rest = [c for c in NAME_REST if self.writable(c)]
        self.dtd = _Dtd()
        self.depth = 0
        self.standalone = False
        self.line_ends = rng.choice(LINE_ENDS)
        self.files = {}
        self.parameter_names = set()
        self.nesting = 0  # external parameter entities and conditional sections around the text made
        # Whether the document has external entities (then it is never declared standalone).
        self.external = rng.random() < 0.5

        text = self._xml_declaration(label, may_omit_declaration) + self._prolog_misc()
        root = self._name()
        self.dtd.elements = [root] + [self._name() for _ in range(rng.randint(2, 5))]
        text += self._doctype(root) + self._prolog_misc()
        text += self._element(root) + self._prolog_misc()
        return Document(bom + self._line_ends(text).encode(codec), label, self.files)

    def _line_ends(self, text):
        return "".join(self.rng.choice(self.line_ends) if c == "\n" else c for c in text)

    def _external_file(self, text):
        """Stores `text` as an external entity in an encoding that can write it, after a text
        declaration where one is needed or wanted, and returns its file name."""
        rng = self.rng
        label, codec, bom, may_omit = rng.choice([e for e in ENCODINGS if _encodable(text, e[1])])
        declaration = ""
        if not may_omit or rng.random() < 0.5:
            version = rng.choice(("", "version='1.0' ", 'version="1.0"\n'))
            declaration = f"<?xml {version}encoding='{label}'{rng.choice(('', ' '))}?>"
        name = f"e{len(self.files)}.ent"
        self.files[name] = bom + self._line_ends(declaration + text).encode(codec)
        return name

    # Prolog

    def _xml_declaration(self, label, may_omit):
        rng = self.rng
        if may_omit and rng.random() < 0.3:
            return ""
        q = rng.choice("'\"")
        eq = rng.choice(("=", " = ", "\n=\t"))
        text = f"<?xml version{eq}{q}1.0{q}"
        if not may_omit or rng.random() < 0.7:
            spelled = rng.choice((label, label.lower(), label.upper()))
            text += f" encoding{eq}{q}{spelled}{q}"
        if rng.random() < 0.3:
            self.standalone = not self.external and rng.random() < 0.5
            text += f" standalone{eq}{q}{'yes' if self.standalone else 'no'}{q}"
        return text + rng.choice(("?>", " ?>")) + rng.choice(("", "\n"))

    def _prolog_misc(self):
        return "".join(self.rng.choice((self._comment, self._pi, lambda: "\n", lambda: " "))()
                       for _ in range(self.rng.randint(0, 3)))

    def _doctype(self, root):
        rng = self.rng
        name = root if rng.random() < 0.95 else self._name()
        # The internal subset is read first, so it is made first.
        internal = f"[{self._subset(internal=True)}]" if rng.random() < 0.9 else ""
        external = ""
        if self.external and rng.random() < 0.6:
            external = f" SYSTEM '{self._external_file(self._subset(internal=False))}'"
        if not internal and not external:
            return f"<!DOCTYPE {name}>"
        return f"<!DOCTYPE {name}{external}{rng.choice(SPACE)}{internal}{rng.choice(('', ' '))}>"

    def _subset(self, internal):
        rng = self.rng
        makers = [self._element_declaration, self._attlist, self._attlist, self._general_entity,
                  self._general_entity, self._general_entity, self._notation, self._comment, self._pi,
                  lambda: "\n"]
        # A standalone document may not refer to an entity declared in a parameter entity.
        if not self.standalone:
            makers.append(self._parameter_entity)
        if self.external:
            makers.append(self._external_parameter_entity)
        if not internal:
            makers += [self._conditional_section, self._parameter_entities_inside_declarations] * 2
        return "".join(rng.choice(makers)() for _ in range(rng.randint(4, 25 if internal else 12)))

    # Declarations

    def _element_declaration(self):
        rng = self.rng
        name = rng.choice(self.dtd.elements)
        kind = rng.random()
        if kind < 0.15:
            model = "EMPTY"
        elif kind < 0.25:
            model = "ANY"
        elif kind < 0.5:
            names = rng.sample(self.dtd.elements, rng.randint(0, 3))
            model = "(#PCDATA)" if not names else f"(#PCDATA|{'|'.join(names)})*"
        else:
            model = self._content_particle(2)
            if not model.startswith("("):
                model = f"({model})"
        return f"<!ELEMENT {name} {model}>"

    def _content_particle(self, depth):
        rng = self.rng
        if depth == 0 or rng.random() < 0.4:
            particle = rng.choice(self.dtd.elements)
        else:
            separator = rng.choice((",", "|", " , ", " |\n"))
            items = [self._content_particle(depth - 1) for _ in range(rng.randint(1, 3))]
            particle = f"({separator.join(items)})"
        return particle + rng.choice(("", "", "?", "*", "+"))

    def _attlist(self):
        rng = self.rng
        element = rng.choice(self.dtd.elements)
        if rng.random() < 0.1:
            element = element.swapcase()  # declares nothing for the element in other case
        known = self.dtd.attributes.setdefault(element, [])
        text = f"<!ATTLIST {element}"
        for _ in range(rng.randint(0, 3)):
            name = rng.choice(known) if known and rng.random() < 0.3 else self._attribute_name()
            if name not in known:
                known.append(name)
            text += f"{rng.choice(SPACE[1:])}{name} {self._attribute_type()} {self._attribute_default()}"
        return text + rng.choice((">", " >", "\n>"))

    def _attribute_type(self):
        rng = self.rng
        kind = rng.random()
        if kind < 0.6:
            return rng.choice(ATTRIBUTE_TYPES)
        if kind < 0.85:
            tokens = rng.sample(("a", "b", "c1", "-d", "x.y", "\u00e9t\u00e9"), 3)
            return f"({'|'.join(t for t in tokens if self.writable(t))} )"
        names = self.dtd.notations or ["n0"]
        return f"NOTATION ({'|'.join(names)})"

    def _attribute_default(self):
        rng = self.rng
        kind = rng.random()
        if kind < 0.2:
            return "#REQUIRED"
        if kind < 0.4:
            return "#IMPLIED"
        fixed = "#FIXED " if kind < 0.55 else ""
        return fixed + self._attribute_value()

    def _general_entity(self):
        rng = self.rng
        name = self._name()
        if rng.random() < 0.1:
            name = rng.choice(("lt", "gt", "amp", "apos", "quot"))
            value = {"lt": "'&#38;#60;'", "gt": "'>'", "amp": "'&#38;#38;'", "apos": '"\'"', "quot": "'\"'"}[name]
            return f"<!ENTITY {name} {value}>"
        if rng.random() < 0.2 and self.dtd.entities:
            name = rng.choice(list(self.dtd.entities))  # declared again: the first binds
        if rng.random() < 0.1:
            notation = rng.choice(self.dtd.notations or ["n0"])
            self.dtd.entities.setdefault(name, Entity(False, unparsed=True))
            return f"<!ENTITY {name} SYSTEM 'unparsed-{len(self.files)}.bin' NDATA {notation}>"
        if self.external and rng.random() < 0.2:
            saved, self.depth = self.depth, 2
            content = self._content()
            self.depth = saved
            self.dtd.entities.setdefault(name, Entity(False))
            return f"<!ENTITY {name} SYSTEM '{self._external_file(content)}'>"
        q = rng.choice("'\"")
        value, in_attributes = self._entity_value(q)
        self.dtd.entities.setdefault(name, Entity(in_attributes))
        return f"<!ENTITY{rng.choice(SPACE[1:])}{name} {q}{value}{q}>"

    def _entity_value(self, q):
        """An entity value delimited by `q`, and whether it may be referenced in attributes."""
        rng = self.rng
        parts = []
        in_attributes = True
        for _ in range(rng.randint(0, 6)):
            kind = rng.random()
            if kind < 0.3:
                parts.append(self._text())
            elif kind < 0.45:
                parts.append(rng.choice(("&#38;#60;", "&#38;amp;", "&#38;#13;", "&#38;lt;", "&#37;",
                                         "&#13;", "&#x9;", "&#10;", "\t", "\n", "&lt;", "&amp;")))
            elif kind < 0.55:
                parts.append(self._character_reference(ENTITY_VALUE_REFERENCED_CHARS))
            elif kind < 0.7:
                reference = self._entity_reference(in_attributes=False)
                if reference:
                    in_attributes &= self.dtd.entities[reference[1:-1]].in_attributes
                    parts.append(reference)
            else:
                in_attributes = False
                parts.append(self._markup_in_entity_value())
        return _quote_as_reference("".join(parts), q), in_attributes

    def _markup_in_entity_value(self):
        """Markup whose replacement text is itself: every "&" in it is written as a reference."""
        rng = self.rng
        if rng.random() < 0.2:
            return f"&#60;{rng.choice(self.dtd.elements)}/>"  # a reference that becomes a tag
        saved, self.depth = self.depth, 3
        markup = rng.choice((self._element, self._cdata, self._comment, self._pi))()
        self.depth = saved
        return markup.replace("&", "&#38;")

    def _parameter_entity(self):
        """Declares a parameter entity that holds declarations and refers to it at once."""
        rng = self.rng
        name = self._parameter_name()
        inner = "".join(rng.choice((self._general_entity, self._attlist, self._element_declaration,
                                    self._comment, lambda: " "))() for _ in range(rng.randint(1, 3)))
        return f"<!ENTITY % {name} {self._literal_of(inner)}>{rng.choice(SPACE)}%{name};"

    def _literal_of(self, replacement):
        """A literal whose replacement text is `replacement`, none of it read as a reference."""
        q = self.rng.choice("'\"")
        return q + _quote_as_reference(replacement.replace("&", "&#38;").replace("%", "&#37;"), q) + q

    def _parameter_name(self):
        # Named apart: a parameter entity declared again keeps its first text, which a model of
        # what the second one declares would not know.
        name = f"{self._name()}.{len(self.parameter_names)}"
        self.parameter_names.add(name)
        return name

    def _external_parameter_entity(self):
        if self.nesting > 1:
            return ""
        self.nesting += 1
        text = self._subset(internal=False)
        self.nesting -= 1
        name = self._parameter_name()
        return f"<!ENTITY % {name} SYSTEM '{self._external_file(text)}'>{self.rng.choice(SPACE)}%{name};"

    def _conditional_section(self):
        """An INCLUDE or IGNORE section, its keyword maybe from a parameter entity (in turn maybe
        from another one, through a reference in the entity value)."""
        rng = self.rng
        include = rng.random() < 0.6
        keyword = "INCLUDE" if include else "IGNORE"
        declarations = ""
        if rng.random() < 0.5:
            name = self._parameter_name()
            declarations = f"<!ENTITY % {name} '{keyword}'>"
            if rng.random() < 0.5:
                outer = self._parameter_name()
                declarations += f"<!ENTITY % {outer} \"%{name};\">"
                name = outer
            keyword = f"%{name};"
        if include:
            self.nesting += 1
            makers = (self._element_declaration, self._attlist, self._general_entity, self._comment,
                      self._parameter_entities_inside_declarations, self._conditional_section)
            body = "".join(rng.choice(makers)() for _ in range(rng.randint(0, 4 if self.nesting < 3 else 0)))
            self.nesting -= 1
        else:
            # Ignored text: anything without "<![" or "]]>", and nested sections.
            pieces = ("<!ELEMENT ((", "<!ENTITY x '", "<![IGNORE[ <!x ]]>", "<![INCLUDE[<![ a [ ]]>]]>", "\n")
            body = "".join(rng.choice((lambda: rng.choice(pieces), lambda: self._chars(exclude="<]")))()
                           for _ in range(rng.randint(0, 5)))
        return f"{declarations}<![{rng.choice(SPACE)}{keyword}{rng.choice(SPACE)}[{body}]]>"

    def _parameter_entities_inside_declarations(self):
        """Parameter entities where the external subset allows them: in an attribute-list
        declaration (a type, or definitions, beside any number of empty ones), in an element
        declaration, in an entity value."""
        rng = self.rng
        name = self._parameter_name()
        element = rng.choice(self.dtd.elements)
        kind = rng.randrange(4)
        if kind == 0:
            attribute = self._attribute_name()
            self.dtd.attributes.setdefault(element, []).append(attribute)
            return (f"<!ENTITY % {name} '{self._attribute_type()}'>"
                    f"<!ATTLIST {element} {attribute} %{name}; {self._attribute_default()}>")
        if kind == 1:
            empty = self._parameter_name()
            attributes = [self._attribute_name() for _ in range(rng.randint(0, 2))]
            self.dtd.attributes.setdefault(element, []).extend(attributes)
            definitions = " ".join(f"{a} {self._attribute_type()} {self._attribute_default()}" for a in attributes)
            references = "".join(rng.choice((f"%{name};", f"%{empty};", f" %{empty}; ")) for _ in range(3))
            return (f"<!ENTITY % {empty} ''><!ENTITY % {name} {self._literal_of(definitions)}>"
                    f"<!ATTLIST {element} %{name};{references}>")
        if kind == 2:
            names = rng.sample(self.dtd.elements, rng.randint(1, 3))
            return f"<!ENTITY % {name} '(#PCDATA|{'|'.join(names)})*'><!ELEMENT {element} %{name};>"
        # Replacement text is included in an entity value as it stands: its quotes are data.
        general = self._name()
        q = rng.choice("'\"")
        self.dtd.entities.setdefault(general, Entity(True))
        return (f"<!ENTITY % {name} {self._literal_of(self._text())}>"
                f"<!ENTITY {general} {q}{_quote_as_reference(self._text(), q)}%{name};{q}>")

    def _notation(self):
        name = self._name()
        self.dtd.notations.append(name)
        ident = self.rng.choice((f"SYSTEM 'n-{name}'", f"PUBLIC '-//Test//NOTATION {len(self.dtd.notations)}//EN'",
                                 "PUBLIC 'p' 's'"))
        return f"<!NOTATION {name} {ident}>"

    # Content

    def _element(self, name=None):
        rng = self.rng
        name = name or rng.choice(self.dtd.elements)
        tag = f"<{name}{self._attributes(name)}{rng.choice(SPACE)}"
        if rng.random() < 0.2 or self.depth > 3:
            return tag + "/>"
        self.depth += 1
        content = self._content()
        self.depth -= 1
        return f"{tag}>{content}</{name}{rng.choice(('', ' '))}>"

    def _attributes(self, element):
        rng = self.rng
        names = list(self.dtd.attributes.get(element, [])) + [self._attribute_name() for _ in range(2)]
        chosen = []
        for name in rng.sample(names, rng.randint(0, len(names))):
            if name not in chosen:
                chosen.append(name)
        return "".join(f"{rng.choice(SPACE[1:])}{name}{rng.choice(('=', ' = '))}{self._attribute_value()}"
                       for name in chosen)

    def _attribute_value(self):
        rng = self.rng
        q = rng.choice("'\"")
        parts = []
        for _ in range(rng.randint(0, 6)):
            kind = rng.random()
            if kind < 0.4:
                parts.append(self._chars(exclude="<&" + q))
            elif kind < 0.55:
                parts.append(rng.choice((" ", "  ", "\t", "\n", "&#9;", "&#10;", "&#13;", "&#32;", "&#xA;&#xD;")))
            elif kind < 0.7:
                parts.append(self._character_reference())
            elif kind < 0.8:
                parts.append(rng.choice(("&lt;", "&gt;", "&amp;", "&apos;", "&quot;")))
            else:
                parts.append(self._entity_reference(in_attributes=True))
        return q + "".join(parts) + q

    def _content(self):
        rng = self.rng
        makers = (self._element, self._element, self._text, self._text, self._character_reference,
                  self._entity_reference, self._entity_reference, self._cdata, self._comment, self._pi,
                  lambda: rng.choice(("&lt;", "&gt;", "&amp;", "&apos;", "&quot;")), lambda: "\n",
                  lambda: rng.choice((" ", "\t", "\n  ")))
        return "".join(rng.choice(makers)() for _ in range(rng.randint(0, 6)))

    def _text(self):
        """Character data that neither holds "]]>" nor, starting with ">", ends one begun before it."""
        text = self._chars(exclude="<&").replace("]]>", "]]&gt;")
        return "&gt;" + text[1:] if text.startswith(">") else text

    def _chars(self, exclude):
        chars = [c for c in self.data_chars if c not in exclude]
        return "".join(self.rng.choice(chars) for _ in range(self.rng.randint(1, 8)))

    def _character_reference(self, chars=REFERENCED_CHARS):
        rng = self.rng
        code = ord(rng.choice(chars))
        if rng.random() < 0.5:
            return f"&#{rng.choice(('', '0', '00'))}{code};"
        digits = f"{code:x}" if rng.random() < 0.5 else f"{code:X}"
        return f"&#x{rng.choice(('', '0'))}{digits};"

    def _entity_reference(self, in_attributes=False):
        candidates = [name for name, entity in self.dtd.entities.items()
                      if not entity.unparsed and (entity.in_attributes or not in_attributes)]
        return f"&{self.rng.choice(candidates)};" if candidates else ""

    def _cdata(self):
        body = "".join(self.rng.choice(self.data_chars + ["<", "&", "]]"]) for _ in range(self.rng.randint(0, 8)))
        return f"<![CDATA[{body.replace(']]>', ']] >')}]]>"

    def _comment(self):
        body = "".join(self.rng.choice(self.data_chars + ["<", "&", "-"]) for _ in range(self.rng.randint(0, 8)))
        while "--" in body:
            body = body.replace("--", "-")
        return f"<!--{body.rstrip('-')}-->"

    def _pi(self):
        rng = self.rng
        target = self._name()
        if target.lower().startswith("xml"):
            target = "p" + target
        body = "".join(rng.choice(self.data_chars + ["<", "&"]) for _ in range(rng.randint(0, 8)))
        separator = rng.choice((" ", "\t", "\n ")) if body else rng.choice(("", " "))
        return f"<?{target}{separator}{body.replace('?>', '? >')}?>"

    # Names

    def _name(self):
        rng = self.rng
        return rng.choice(self.name_start) + "".join(rng.choice(self.name_rest) for _ in range(rng.randint(0, 4)))

    def _attribute_name(self):
        # A small pool, so that declarations meet the attributes of start tags, also in other case.
        return self.rng.choice(("id", "ID", "x", "X", "lang", "t\u00e9" if self.writable("\u00e9") else "te", "n:a"))


def _quote_as_reference(text, q):
    """`text` for a literal delimited by `q`, where the delimiter can only stand as a reference."""
    return text.replace(q, "&#34;" if q == '"' else "&#39;")


def _encodable(text, codec):
    try:
        text.encode(codec)
        return True
    except UnicodeEncodeError:
        return False
