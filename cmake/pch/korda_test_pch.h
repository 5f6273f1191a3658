// The library headers plus what the test programs add: GoogleTest and QTest.
#pragma once

#include "korda_pch.h"

#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
