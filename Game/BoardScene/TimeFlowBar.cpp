#include "BoardScene/TimeFlowBar.h"

TimeFlowBar* TimeFlowBar::spRunning = nullptr;

TimeFlowBar::~TimeFlowBar()
{
    Stop();
}

void TimeFlowBar::Start()
{
    spRunning = this;
}

void TimeFlowBar::Stop()
{
    if (spRunning == this)
        spRunning = nullptr;
}
