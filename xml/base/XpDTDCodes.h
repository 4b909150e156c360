// The codes of DTD declarations, shared by the parser that reports them, the tree that stores
// them unchanged and the validation that interprets them.
#pragma once

namespace xp {

/// Content type of an element declaration (and of the content being parsed).
enum : int {
  ctNone = 0,      ///< outside any element, or only attribute lists named the element
  ctAny = 1,       ///< <!ELEMENT e ANY>
  ctEmpty = 2,     ///< <!ELEMENT e EMPTY>
  ctMixed = 3,     ///< <!ELEMENT e (#PCDATA|a)*>
  ctElements = 4,  ///< <!ELEMENT e (a,b)>: children only
};

/// How often a content particle or group may occur.
enum : int {
  ocOnce = 0,        ///< no mark
  ocOptional = 1,    ///< "?"
  ocZeroOrMore = 2,  ///< "*"
  ocOneOrMore = 3,   ///< "+"
};

/// The separator that follows a content particle or group.
enum : int {
  rlChoice = 0,    ///< "|"
  rlSequence = 1,  ///< "," or the end of the group
};

/// Attribute type of an attribute definition.
enum : int {
  atUndeclared = 0,
  atCDATA = 1,
  atID = 2,
  atIDREF = 3,
  atIDREFS = 4,
  atENTITY = 5,
  atENTITIES = 6,
  atNMTOKEN = 7,
  atNMTOKENS = 8,
  atEnumeration = 9,  ///< (a|b)
  atNOTATION = 10,    ///< NOTATION (a|b)
};

/// Default kind of an attribute definition.
enum : int {
  dvLiteral = 1,   ///< a literal default
  dvImplied = 2,   ///< #IMPLIED
  dvRequired = 3,  ///< #REQUIRED
  dvFixed = 4,     ///< #FIXED with a literal
};

/// Kind of a conditional section.
enum : int {
  csInclude = 0,  ///< <![INCLUDE[ ... ]]>
  csIgnore = 1,   ///< <![IGNORE[ ... ]]>
};

}  // namespace xp
