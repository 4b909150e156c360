"""The canonical form of a document as xpcheck --canonical writes it, made with pyexpat.

The document element and the processing instructions around it, in UTF-8; attributes (the
defaulted ones too) sorted by name; & < > " TAB LF CR in text and attribute values written as
&amp; &lt; &gt; &quot; &#9; &#10; &#13;; a processing instruction as "<?" target, one space,
its data and "?>"; no comments, no document type.

A processor may drop white space in element content (XML 1.0 section 2.10), wherever it stands
between tags, references, CDATA sections, comments and processing instructions, so a comparison
leaves out every white-space character of the character data in the elements declared with
element content or EMPTY; both sides go through the same filter.
"""

import xml.parsers.expat as expat

WHITE_SPACE = " \t\r\n"
ESCAPES = {"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "\t": "&#9;", "\n": "&#10;", "\r": "&#13;"}
# The kinds of content model (pyexpat.model) that leave no room for character data.
ELEMENT_ONLY = (expat.model.XML_CTYPE_EMPTY, expat.model.XML_CTYPE_NAME, expat.model.XML_CTYPE_CHOICE,
                expat.model.XML_CTYPE_SEQ)


class ExpatError(Exception):
    pass


def _escape(text):
    return "".join(ESCAPES.get(c, c) for c in text)


class _Writer:
    def __init__(self, element_content, files):
        self.files = files
        # Names declared with element content; None: learn them from this document's DTD.
        self.learn = element_content is None
        self.element_content = set() if element_content is None else element_content
        self.declared = set()
        self.out = []
        self.text = []
        self.open = []
        self.in_dtd = False

    def attach(self, parser):
        # Without parameter-entity parsing expat stops reading declarations after any reference
        # to a parameter entity, even an internal one that XML 1.0 requires it to read.
        parser.SetParamEntityParsing(expat.XML_PARAM_ENTITY_PARSING_ALWAYS)
        parser.ExternalEntityRefHandler = self.external_entity
        parser.buffer_text = True
        parser.ordered_attributes = True
        parser.StartDoctypeDeclHandler = self.start_doctype
        parser.EndDoctypeDeclHandler = self.end_doctype
        parser.ElementDeclHandler = self.element_declaration
        parser.StartElementHandler = self.start
        parser.EndElementHandler = self.end
        parser.CharacterDataHandler = self.text.append
        parser.ProcessingInstructionHandler = self.instruction
        parser.SkippedEntityHandler = self.skipped

    def start_doctype(self, *_):
        self.in_dtd = True

    def end_doctype(self):
        self.in_dtd = False

    def element_declaration(self, name, model):
        # Of two declarations of one element the first counts.
        if self.learn and name not in self.declared and model[0] in ELEMENT_ONLY:
            self.element_content.add(name)
        self.declared.add(name)

    def flush_text(self):
        text = "".join(self.text)
        self.text.clear()
        if self.open and self.open[-1] in self.element_content:
            text = "".join(c for c in text if c not in WHITE_SPACE)
        if self.open:  # character data outside the document element is white space, and unwritten
            self.out.append(_escape(text))

    def start(self, name, attributes):
        self.flush_text()
        pairs = sorted(zip(attributes[::2], attributes[1::2]))
        self.out.append("<" + name + "".join(f' {n}="{_escape(v)}"' for n, v in pairs) + ">")
        self.open.append(name)

    def end(self, name):
        self.flush_text()
        self.open.pop()
        self.out.append(f"</{name}>")

    def instruction(self, target, data):
        if not self.in_dtd:
            self.flush_text()
            self.out.append(f"<?{target} {data}?>")

    def external_entity(self, context, base, system_id, public_id):
        entity = self.parsers[-1].ExternalEntityParserCreate(context)
        self.attach(entity)
        self.parsers.append(entity)
        try:
            entity.Parse(self.files[system_id], True)
        except expat.ExpatError as error:
            raise ExpatError(f"{system_id}: {error}") from None
        self.parsers.pop()
        return 1

    def skipped(self, name, is_parameter_entity):
        raise ExpatError(f"entity {name} skipped")


def canonical_form(data: bytes, element_content=None, files=None):
    """Returns the canonical form of `data` (bytes) and the names of the elements declared with
    element content: those of `element_content` if given, else those the document declares.
    `files` holds the external entities by system identifier."""
    writer = _Writer(element_content, files or {})
    parser = expat.ParserCreate()
    writer.parsers = [parser]
    writer.attach(parser)
    try:
        parser.Parse(data, True)
    except expat.ExpatError as error:
        raise ExpatError(str(error)) from None
    return "".join(writer.out).encode("utf-8", "surrogatepass"), writer.element_content
