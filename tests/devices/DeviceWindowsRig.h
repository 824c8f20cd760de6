#pragma once
// The five device windows on one machine, each repainted when its device changes, as the
// main window wires them.
#include <vector>

#include "DeviceRig.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

struct DeviceWindowsRig {
    DeviceRig rig;
    TrafficLightsWindow lights{rig.m};
    SevenSegmentWindow sevenSeg{rig.m};
    HeaterWindow heater{rig.m};
    MazeWindow maze{rig.m};
    StepperWindow stepper{rig.m};

    DeviceWindowsRig()
    {
        rig.fe.onDevice = [this](Device d) {
            switch (d) {
            case Device::TrafficLights: lights.deviceChanged(); break;
            case Device::SevenSegment: sevenSeg.deviceChanged(); break;
            case Device::Heater: heater.deviceChanged(); break;
            case Device::Snake: maze.deviceChanged(); break;
            case Device::Stepper: stepper.deviceChanged(); break;
            }
        };
    }
    DeviceWindowsRig(const DeviceWindowsRig&) = delete;
    DeviceWindowsRig& operator=(const DeviceWindowsRig&) = delete;

    std::vector<DevicePictureWindow*> all() { return {&lights, &sevenSeg, &heater, &maze, &stepper}; }
};

} // namespace bytebench::test
