#pragma once

// The working mode a view page is laid out for; the page keeps it for its own later re-layouts.
enum VIEW_PAGE_ACTION_MODE {
    ViewPageLivePreview = 0,
    ViewPagePlayback = 1,
};
