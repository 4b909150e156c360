// The document tree in one include: every node class, the containers and the element
// factory registry.
#pragma once

#include "xml/dom/XpCharacterData.h"
#include "xml/dom/XpDTDNodes.h"
#include "xml/dom/XpDocument.h"
#include "xml/dom/XpElement.h"
#include "xml/dom/XpElementFactory.h"
#include "xml/dom/XpNode.h"
#include "xml/dom/XpNodeList.h"
#include "xml/dom/XpNodeRef.h"
