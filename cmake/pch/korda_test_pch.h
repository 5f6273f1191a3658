// The library headers plus GoogleTest. QTest stays out: its header reads
// QT_TESTCASE_BUILDDIR, which each test program defines to its own folder.
#pragma once

#include "korda_pch.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
