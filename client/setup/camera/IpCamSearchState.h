#pragma once

#include <Qt>

class UiCameraAutoSearchModel;

// The IP-camera search of one recorder on the camera status page: its results, how the operator last sorted
// them and whether its search runs. The page owns it and its model for as long as the page lives.
struct IpCamSearchState {
    UiCameraAutoSearchModel* resultModel = nullptr;
    int sortColumn = 0;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool searching = false;
};
