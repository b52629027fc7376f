/*
 * Holds the one registered set of openers, empty until set replaces it.
 */
#include "taxinvoice/AmendOpeners.h"

namespace AmendOpeners {
namespace {
Openers& openers()
{
    static Openers o;
    return o;
}
}

void set(Openers o)
{
    openers() = std::move(o);
}

const Openers& get()
{
    return openers();
}

}
