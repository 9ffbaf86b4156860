#pragma once

#include "app/BaseVC.h"
#include "data/CollectionInfoDetail.h"
#include "data/MusicInfoDetail.h"
#include "data/UserInfoDetail.h"

// The feed screen: a user's profile, a sound or a collection of the service, as a grid paged with the
// backend's cursor. The router sets one info record and the screen type before pushing it.
class ProfileVC : public BaseVC {
public:
    enum class ScreenType { profile, music, collection };

    UserInfoDetail userInfo;
    MusicInfoDetail musicInfo;
    CollectionInfoDetail collectionInfo;
    ScreenType screenType = ScreenType::profile;
};
