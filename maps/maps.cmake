# The sample maps, by short name, in the order a player is offered them:
# mapone, the one a player starts with, first. Each is maps/NAME.txt.
set(DORVANEX_MAP_NAMES mapone cistern fold lanterns)
