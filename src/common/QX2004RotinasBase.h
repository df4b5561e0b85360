#pragma once
// The common routines of module QX2004RotinasBase, one header per topic; include the topic you need,
// or this header for all of them.
#include "common/QX2004RotinasBase_SQL.h"
#include "common/QX2004RotinasBase_Formatos.h"
