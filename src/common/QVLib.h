#pragma once
// The common routines every screen shares.
#include "common/AmountText.h"
#include "common/Cp949.h"
#include "common/DateRoutines.h"
#include "common/Lookups.h"
#include "common/Money.h"
#include "common/ServiceText.h"
#include "common/ShellRoutines.h"
