#include "backoffice/fake_back_office.h"
