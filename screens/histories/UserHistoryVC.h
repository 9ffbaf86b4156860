#pragma once

#include "app/BaseVC.h"

// The searched-users history: the profiles opened, reopened by a tap, deleted by a swipe.
class UserHistoryVC : public BaseVC { };
