# The kit headers the product may include: those of the kit's public part (credentials, the
# location manager with its request, options, delegate and values, and the repository's prefetch).
# Kept here, in one place, until the kit names its public headers itself.
set(PALVEXA_PRODUCT_KIT_HEADERS
  OBNServices.h
  OBNLocationManager.h
  OBNLocationRequest.h
  OBNOutdoorLocationOptions.h
  OBNLocationDelegate.h
  OBNLocation.h
  OBNPoint.h
  OBNCartesianCoordinate.h
  OBNCommunicationManager.h
)
