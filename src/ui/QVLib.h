#pragma once
// The common routines every screen shares.
#include "core/AmountText.h"
#include "core/Cp949.h"
#include "core/DateRoutines.h"
#include "data/Lookups.h"
#include "core/Money.h"
#include "core/ServiceText.h"
#include "ui/ShellRoutines.h"
