#pragma once
// The device windows, the VDU and the RAM view. Each is created once, hidden, and only
// shown and hidden afterwards; what it paints it reads from the core's device models.
#include "workbench/devices/HeaterWindow.h"
#include "workbench/devices/MazeWindow.h"
#include "workbench/devices/RamViewWindow.h"
#include "workbench/devices/SevenSegmentWindow.h"
#include "workbench/devices/StepperWindow.h"
#include "workbench/devices/TrafficLightsWindow.h"
#include "workbench/devices/VduWindow.h"
