/*
 * Fails to compile unless cmjrule.h stands alone and _TingCardData takes 30 bytes.
 */
#include "cmjrule.h"
static_assert(sizeof(_TingCardData) == 30, "");
