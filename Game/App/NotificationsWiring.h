#pragma once

// Joins the notification policy to the scenes' question popup and the features that schedule
// through it: the daily reward, the gifts and the switch of save source. Every hook reads the
// manager's instance at call time; without one nothing is scheduled.
class NotificationsWiring
{
public:
    static void Connect();
};
